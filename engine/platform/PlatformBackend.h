#pragma once

#include "base/Data.h"

#include <cstdint>
#include <string>

namespace engine {

struct FontDefinition;

/// What the engine-side platform classes (`Application`, `Device`) need from the platform
/// backend. Declared here and defined by the backend (engine/platform/linux/), so nothing
/// below the backend includes it.
namespace platform_backend {

/// Starts the frame loop and runs it until the director ends.
void runMainLoop();

/// Sets the frame loop's interval in seconds.
void setAnimationInterval(double seconds);

/// Opens `url` in the desktop's handler; returns false when it cannot be started.
bool openUrl(const std::string& url);

/// Switches the accelerometer's samples on or off.
void setAccelerometerEnabled(bool enabled);

/// Sets the interval between accelerometer samples in seconds.
void setAccelerometerInterval(float seconds);

/// Draws `text` with a system font into premultiplied RGBA8888 pixels; sets width and height.
/// Returns empty data when the text cannot be drawn (width and height are left unchanged).
Data renderText(const char* text, const FontDefinition& definition, std::uint8_t align, int& width, int& height);

/// Whether the on-screen keyboard is fully shown (false without a platform view).
bool isKeyboardShown();

/// Moves the platform view `distance` points up over `duration` seconds, so that an edit field
/// stays clear of the keyboard (nothing without a platform view).
void moveViewForKeyboard(float duration, float distance);

/// Plays the keyboard's last show notification again (another edit field was tapped); false
/// when none is stored or there is no platform view.
bool replayKeyboardShow();

}  // namespace platform_backend
}  // namespace engine
