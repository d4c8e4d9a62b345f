#pragma once

#include "engine/input/WKAccelerometerDelegate.h"

namespace wick {

// Interface orientations the axes of a sample are turned to.
enum wkInterfaceOrientation {
    kWKInterfaceOrientationPortrait = 1,
    kWKInterfaceOrientationPortraitUpsideDown = 2,
    kWKInterfaceOrientationLandscapeRight = 3,
    kWKInterfaceOrientationLandscapeLeft = 4,
};

// The process-wide receiver of raw sensor samples. It holds at most one
// delegate (not owned), turns each sample's x and y axes to match the
// current interface orientation and hands the result to the delegate in one
// reused record. The sensor is attached only while there is a delegate;
// samples arriving without one are dropped.
//
// The host has no accelerometer: whatever produces samples (a device layer,
// a test) calls didAccelerate and sets the orientation.
class AccelerometerDispatcher {
public:
    static AccelerometerDispatcher* sharedAccelerometerDispather();

    // NULL detaches the sensor.
    void addDelegate(WKAccelerometerDelegate* pDelegate);
    WKAccelerometerDelegate* getDelegate() const { return m_pDelegate; }
    bool isSensorAttached() const { return m_pDelegate != nullptr; }

    void setAccelerometerInterval(double interval) { m_dInterval = interval; }
    double getAccelerometerInterval() const { return m_dInterval; }

    // Portrait (the default) and unknown values leave the axes as they come.
    void setInterfaceOrientation(int orientation) { m_nOrientation = orientation; }
    int getInterfaceOrientation() const { return m_nOrientation; }

    // One raw sample in the device's axes.
    void didAccelerate(double x, double y, double z, double timestamp);

private:
    AccelerometerDispatcher();

    WKAccelerometerDelegate* m_pDelegate;
    WKAcceleration m_acceleration;
    double m_dInterval;
    int m_nOrientation;
};

}  // namespace wick
