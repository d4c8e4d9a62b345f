#pragma once

namespace wick {

class WKAccelerometerDelegate;

// The director's accelerometer: forwards one delegate and an update interval
// to the shared AccelerometerDispatcher, which delivers the samples. A later
// delegate replaces the earlier one; NULL stops the samples.
class WKAccelerometer {
public:
    WKAccelerometer();
    ~WKAccelerometer();

    void setDelegate(WKAccelerometerDelegate* pDelegate);
    void setAccelerometerInterval(float interval);
};

}  // namespace wick
