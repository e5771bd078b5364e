#pragma once

#include <string>

namespace engine {

/// Languages the application can report, by number.
enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
    NORWEGIAN = 13,
    POLISH = 14,
    TURKISH = 15,
    UKRAINIAN = 16,
    ROMANIAN = 17,
    BULGARIAN = 18,
};

/// The interface between the engine and the game's application object: the life-cycle
/// operations the platform calls and the device questions the engine asks.
class ApplicationProtocol {
public:
    /// Kinds of device the application can report.
    enum class Platform : int {
        PHONE = 4,
        TABLET = 5,
    };

    /// Tears down the engine's process-wide autorelease pools.
    virtual ~ApplicationProtocol();

    /// Called once the GL view exists: set up the director and run the first scene. Return
    /// false to quit without starting the frame loop.
    virtual bool applicationDidFinishLaunching() = 0;
    /// Notifications the platform view posts (no sender) around the two calls below, for
    /// services (such as audio) that follow the application without the platform knowing them.
    static constexpr const char* kWillResignActiveNotification =
        "UIApplicationWillResignActiveNotification";
    static constexpr const char* kDidBecomeActiveNotification =
        "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* kWillTerminateNotification = "UIApplicationWillTerminateNotification";

    /// Called when the application goes to the background (window iconified).
    virtual void applicationDidEnterBackground() = 0;
    /// Called when the application returns to the foreground (window restored).
    virtual void applicationWillEnterForeground() = 0;
    /// Sets the time between frames in seconds.
    virtual void setAnimationInterval(float interval) = 0;
    /// Called before the GL view is made: set the surface's bit sizes with
    /// GLView::setGLContextAttrs. Nothing here.
    virtual void initGLContextAttrs() {}
    /// The user's language.
    virtual LanguageType getCurrentLanguage() = 0;
    /// The user's language as its ISO 639 code ("en", "zh", ...).
    virtual const char* getCurrentLanguageCode() = 0;
    /// The kind of device.
    virtual Platform getTargetPlatform() = 0;
    /// Asks the system to open `url`; false when it cannot.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace engine
