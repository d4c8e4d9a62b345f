/*
 * Holds no state of its own: every instance sets the same shared dispatcher, so the last call wins
 * and a delegate stays set after the instance is destroyed.
 */
#include "engine/input/WKAccelerometer.h"

#include "engine/input/AccelerometerDispatcher.h"

namespace wick {

WKAccelerometer::WKAccelerometer() {}

WKAccelerometer::~WKAccelerometer() {}

void WKAccelerometer::setDelegate(WKAccelerometerDelegate* pDelegate) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->addDelegate(pDelegate);
}

void WKAccelerometer::setAccelerometerInterval(float interval) {
    AccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

}  // namespace wick
