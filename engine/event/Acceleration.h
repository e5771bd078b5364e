#pragma once

namespace engine {

/// One accelerometer sample: acceleration along each device axis in units of g, and the time
/// of the sample in seconds.
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

}  // namespace engine
