#pragma once

namespace engine {

/// The process's one OpenAL device and context, shared by both audio engines. The first
/// `acquire` opens the default device, creates a context and makes it current; the last
/// `release` makes no context current, destroys it and closes the device. OpenAL's current
/// context is process-wide, so no engine ever makes another one current.
///
/// Both functions belong to the GL thread.
class OpenALDevice {
public:
    /// Takes one use of the device, opening it on the first use; false (one logged line) when
    /// no device can be opened or no context created. When no device opens, later calls
    /// answer false at once without a word: the process runs silent. OpenAL Soft's own log is
    /// turned off (ALSOFT_LOGLEVEL 0) unless the environment sets its level. A `mixingRate` above 0 asks the context
    /// made by the first use to mix at that many hertz; later uses share the context as it is.
    static bool acquire(int mixingRate = 0);

    /// The rate in hertz the open device mixes at; 0 when it is not open.
    static int mixingRate();

    /// Gives back one use; the last one closes the device. Unbalanced calls are ignored.
    static void release();

    /// Whether the device is open.
    static bool isOpen();

    /// Makes the shared context current again (after something else changed it); false when
    /// the device is not open.
    static bool makeCurrent();
};

}  // namespace engine
