/*
 * Checks a URL and the desktop environment, then starts an opener program as a separate process
 * and returns without waiting for it. The program name is shared by the whole process:
 * setOpenerProgram changes it and open reads it at each call.
 */
#include "platform/linux/UrlOpener.h"

#include "base/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace engine {

namespace {
namespace url_opener {

const char* const kDefaultProgram = "xdg-open";

std::string& urlOpenerProgram()
{
    static std::string program = kDefaultProgram;
    return program;
}

bool isSet(const char* name)
{
    // A variable that is set but empty counts as unset.
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace url_opener
}  // namespace

bool UrlOpener::hasDisplay()
{
    return url_opener::isSet("DISPLAY") || url_opener::isSet("WAYLAND_DISPLAY");
}

bool UrlOpener::isOpenableUrl(const std::string& url)
{
    const std::size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= url.size()) return false;
    // The cast matters because the character tests are undefined for negative values, which a
    // plain char can hold.
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    // Refusing the null byte here also means that the C string handed to the opener cannot end
    // early. Bytes from 0x80 up pass, so UTF-8 text is accepted after the scheme.
    for (const char ch : url) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

void UrlOpener::setOpenerProgram(const std::string& program)
{
    url_opener::urlOpenerProgram() = program.empty() ? url_opener::kDefaultProgram : program;
}

bool UrlOpener::open(const std::string& url)
{
    if (!isOpenableUrl(url)) {
        log("openURL: not an absolute URL: \"%s\"", url.c_str());
        return false;
    }
    if (!hasDisplay()) {
        log("openURL: no display to open %s on", url.c_str());
        return false;
    }
    // The local copies give argv storage that lasts through the spawn call; `argument` also
    // supplies the writable pointer argv's type asks for.
    const std::string program = url_opener::urlOpenerProgram();
    std::string argument = url;
    char* const argv[] = {const_cast<char*>(program.c_str()), argument.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp returns the error number itself, so it is that value, not errno, that goes to
    // strerror.
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        log("openURL: cannot start %s: %s", program.c_str(), std::strerror(error));
        return false;
    }
    // The opener may run for a while (some wait for the browser); reap it in the background.
    std::thread([child] {
        int status = 0;
        // Without this wait the finished opener would stay behind as a zombie. Its exit status is
        // dropped, so open's true means started, not that the URL was shown.
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace engine
