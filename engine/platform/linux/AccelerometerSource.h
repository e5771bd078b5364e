#pragma once

#include "event/Acceleration.h"

namespace engine {

/// The accelerometer of a machine without a motion sensor: samples are fed to it (by tests, by
/// the scripted-touch file, by a future sensor back end) and, while it is enabled, each one is
/// turned into the screen's axes and dispatched as an EventAcceleration through the director's
/// event dispatcher. Engine thread only.
class AccelerometerSource {
public:
    /// Screen orientations, as a status bar reports them.
    enum class Orientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

    /// The process's source, created on first use.
    static AccelerometerSource* getInstance();

    /// Starts or stops delivering samples (stopped at start).
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    /// The interval between samples a sensor would use (0.02 s at start).
    void setInterval(float seconds) { _interval = seconds; }
    float getInterval() const { return _interval; }
    /// The orientation used to map device axes to screen axes (portrait at start).
    void setOrientation(Orientation orientation) { _orientation = orientation; }

    /// Delivers one device-axes sample; dropped while disabled. Returns whether it was dispatched.
    bool submitSample(double x, double y, double z, double timestamp);

    /// The last sample dispatched, in screen axes.
    const Acceleration& getLastAcceleration() const { return _acceleration; }

    /// Maps device axes to screen axes for `orientation` (z and the timestamp are unchanged).
    static Acceleration toScreenAxes(const Acceleration& device, Orientation orientation);

private:
    AccelerometerSource() = default;

    Acceleration _acceleration;
    bool _enabled = false;
    float _interval = 0.02f;
    Orientation _orientation = Orientation::Portrait;
};

}  // namespace engine
