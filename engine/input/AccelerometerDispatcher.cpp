/*
 * Keeps one delegate and orientation for the process; each raw sample is copied into
 * m_acceleration, turned in place and passed on synchronously.
 */
#include "engine/input/AccelerometerDispatcher.h"

namespace wick {

AccelerometerDispatcher::AccelerometerDispatcher()
    : m_pDelegate(nullptr), m_dInterval(0.0), m_nOrientation(kWKInterfaceOrientationPortrait) {}

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispather() {
    static AccelerometerDispatcher s_dispatcher;
    return &s_dispatcher;
}

void AccelerometerDispatcher::addDelegate(WKAccelerometerDelegate* pDelegate) { m_pDelegate = pDelegate; }

void AccelerometerDispatcher::didAccelerate(double x, double y, double z, double timestamp) {
    if (!m_pDelegate) {
        return;
    }
    m_acceleration.x = x;
    m_acceleration.y = y;
    m_acceleration.z = z;
    m_acceleration.timestamp = timestamp;

    // Keeps the raw x, which the landscape cases overwrite before y is worked out from it. A
    // sample of (0.5, 0.25) becomes (-0.25, 0.5) for LandscapeRight and (0.25, -0.5) for
    // LandscapeLeft; z is never turned.
    const double t = m_acceleration.x;
    switch (m_nOrientation) {
        case kWKInterfaceOrientationPortraitUpsideDown:
            m_acceleration.x = -m_acceleration.x;
            m_acceleration.y = -m_acceleration.y;
            break;
        case kWKInterfaceOrientationLandscapeRight:
            m_acceleration.x = -m_acceleration.y;
            m_acceleration.y = t;
            break;
        case kWKInterfaceOrientationLandscapeLeft:
            m_acceleration.x = m_acceleration.y;
            m_acceleration.y = -t;
            break;
        default:
            break;
    }
    // The next sample overwrites this record, so a delegate must copy what it wants to keep.
    m_pDelegate->didAccelerate(&m_acceleration);
}

}  // namespace wick
