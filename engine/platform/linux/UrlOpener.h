#pragma once

#include <string>

namespace engine {

/// Opens URLs with the desktop's opener program ("xdg-open" unless changed), started directly
/// with the URL as its one argument: no shell ever reads the URL.
class UrlOpener {
public:
    /// Starts the opener for `url` without waiting for it; false (logged) without a display,
    /// for a text that is not an absolute URL, or when the program cannot be started.
    static bool open(const std::string& url);

    /// Whether `url` is an absolute URL: a scheme (a letter, then letters, digits, '+', '-' or
    /// '.') and ':' followed by at least one character, with no control characters or spaces.
    /// Such a text can never be taken for an option of the opener.
    static bool isOpenableUrl(const std::string& url);

    /// Whether a desktop session is reachable (DISPLAY or WAYLAND_DISPLAY set and not empty).
    static bool hasDisplay();

    /// Replaces the opener program (looked up on PATH); empty restores "xdg-open".
    static void setOpenerProgram(const std::string& program);
};

}  // namespace engine
