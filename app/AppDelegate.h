#pragma once

#include "platform/Application.h"

namespace app {

/// The game's application: sets up the view, the design resolution, the search paths, the
/// strings, the layout readers and the ad glue, and runs the menu. Going to the background
/// saves the player record and pauses the music; coming back reads the record again.
class AppDelegate : public engine::Application {
public:
    static constexpr float kDesignWidth = 640.0f;
    static constexpr float kDesignHeight = 1140.0f;

    /// Red, green, blue and alpha 8 bits, depth 24, stencil 8.
    void initGLContextAttrs() override;
    /// Builds the first scene; false when the view or the menu cannot be made.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    /// The program ends (window closed, terminated): the player record is saved and the
    /// audio engines close the sound device.
    void applicationWillTerminate();
};

}  // namespace app
