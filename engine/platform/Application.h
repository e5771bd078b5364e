#pragma once

#include "platform/ApplicationProtocol.h"

#include <string>

namespace engine {

/// The engine's view of the running process. The game derives its application delegate from
/// it and implements the three life-cycle operations; the platform forwards window events to
/// them and `run` starts the frame clock.
class Application : public ApplicationProtocol {
public:
    /// Records this object as the one application.
    Application();
    /// Forgets the recorded application.
    ~Application() override;

    /// The recorded application, or nullptr when none exists.
    static Application* getInstance();

    /// Calls applicationDidFinishLaunching; when it returns true, starts the frame clock and runs
    /// frames until the loop ends (window closed, director ended, frame limit reached).
    /// Returns 0 whatever happened.
    int run();

    /// Sets the frame clock's interval (seconds per frame).
    void setAnimationInterval(float interval) override;

    /// The language of the environment's locale (LANGUAGE, LC_ALL, LC_MESSAGES, LANG);
    /// ENGLISH when it is not one the engine knows.
    LanguageType getCurrentLanguage() override;

    /// The environment's language code ("en" for the C locale or an empty environment). The
    /// text stays valid until the next call.
    const char* getCurrentLanguageCode() override;

    /// PHONE: the desktop runs the phone layout.
    Platform getTargetPlatform() override;

    /// Hands `url` to the desktop's URL opener when a display exists; false (logged) without a
    /// display, for a text that is not an absolute URL, or when the opener cannot be started.
    bool openURL(const std::string& url) override;

    /// Called when the surface changes size; nothing here.
    virtual void applicationScreenSizeChanged(int newWidth, int newHeight);

    /// The language number of a two-letter code; ENGLISH when the code is not in the table.
    static LanguageType languageFromCode(const std::string& code);

    /// The lower-case language part of a locale name ("pt_BR.UTF-8" gives "pt"); "en" for
    /// an empty name and for "C" and "POSIX".
    static std::string languageCodeFromLocale(const std::string& locale);

    /// The locale name the environment asks messages in: the first entry of LANGUAGE, else
    /// LC_ALL, LC_MESSAGES, LANG, the first that is set and not empty; empty when none is.
    static std::string localeFromEnvironment();
};

}  // namespace engine
