#pragma once

namespace wick {

// One accelerometer sample: x, y, z in g, timestamp in seconds.
class WKAcceleration {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// Receives accelerometer samples.
class WKAccelerometerDelegate {
public:
    virtual ~WKAccelerometerDelegate() {}
    virtual void didAccelerate(WKAcceleration* /*pAccelerationValue*/) {}
};

}  // namespace wick
