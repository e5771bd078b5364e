/*
 * Runs the process from launch to shutdown and works out the user's language from the environment.
 * The launch callback decides whether the frame loop starts, and shutdown work follows once the
 * loop ends. For the language, a locale name is taken from the environment, cut down to its
 * language code, and then either returned as text or looked up in a table. The most recently
 * constructed application is the one getInstance returns.
 */
#include "platform/Application.h"

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "platform/linux/CCDirectorCaller.h"
#include "platform/linux/UrlOpener.h"
#include "storage/UserDefault.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

Application* s_sharedApplication = nullptr;

struct ApplicationLanguageCode {
    const char* code;
    LanguageType language;
};

// Tested in this order; the first match wins.
const ApplicationLanguageCode kApplicationLanguageCodes[] = {
    {"zh", LanguageType::CHINESE},    {"en", LanguageType::ENGLISH},
    {"fr", LanguageType::FRENCH},     {"it", LanguageType::ITALIAN},
    {"de", LanguageType::GERMAN},     {"es", LanguageType::SPANISH},
    {"nl", LanguageType::DUTCH},      {"ru", LanguageType::RUSSIAN},
    {"ko", LanguageType::KOREAN},     {"ja", LanguageType::JAPANESE},
    {"hu", LanguageType::HUNGARIAN},  {"pt", LanguageType::PORTUGUESE},
    {"ar", LanguageType::ARABIC},     {"nb", LanguageType::NORWEGIAN},
    {"pl", LanguageType::POLISH},     {"tr", LanguageType::TURKISH},
    {"uk", LanguageType::UKRAINIAN},  {"ro", LanguageType::ROMANIAN},
    {"bg", LanguageType::BULGARIAN},
};

// Gives an empty string for an unset variable, since building a std::string from a null pointer is
// not allowed. Callers therefore treat unset and empty alike.
std::string applicationEnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

Application::Application()
{
    s_sharedApplication = this;
}

Application::~Application()
{
    // A later application may have taken over the pointer, and destroying an earlier one must not
    // clear it.
    if (s_sharedApplication == this) s_sharedApplication = nullptr;
}

Application* Application::getInstance()
{
    return s_sharedApplication;
}

int Application::run()
{
    // A refused launch skips the loop as well as the terminate notification and the flush below.
    if (!applicationDidFinishLaunching()) return 0;
    CCDirectorCaller::sharedDirectorCaller()->startMainLoop();
    CCDirectorCaller::runLoop();
    // Posted before the flush, so that settings changed by its observers are still pending when
    // the flush runs.
    __NotificationCenter::getInstance()->postNotification(kWillTerminateNotification);
    UserDefault::flushPendingChanges();
    return 0;
}

void Application::setAnimationInterval(float interval)
{
    CCDirectorCaller::sharedDirectorCaller()->setAnimationInterval(static_cast<double>(interval));
}

LanguageType Application::getCurrentLanguage()
{
    return languageFromCode(languageCodeFromLocale(localeFromEnvironment()));
}

const char* Application::getCurrentLanguageCode()
{
    // Static so that the returned pointer outlives the call. The next call overwrites the text.
    static std::string code;
    code = languageCodeFromLocale(localeFromEnvironment());
    return code.c_str();
}

Application::Platform Application::getTargetPlatform()
{
    return Platform::PHONE;
}

bool Application::openURL(const std::string& url)
{
    return UrlOpener::open(url);
}

void Application::applicationScreenSizeChanged(int /*newWidth*/, int /*newHeight*/)
{
}

LanguageType Application::languageFromCode(const std::string& code)
{
    // The comparison is exact, so the code must already be lower case, as languageCodeFromLocale
    // returns it: "de" gives GERMAN, "DE" would give ENGLISH.
    for (const ApplicationLanguageCode& entry : kApplicationLanguageCodes) {
        if (code == entry.code) return entry.language;
    }
    return LanguageType::ENGLISH;
}

std::string Application::languageCodeFromLocale(const std::string& locale)
{
    // "ll_CC.encoding@modifier"; some systems write "ll-CC".
    const std::size_t end = locale.find_first_of("_.@-");
    // Without a separator, end is npos and the whole name is kept. "C.UTF-8" becomes "C", then
    // "c", and ends as "en".
    std::string code = locale.substr(0, end);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (code.empty() || code == "c" || code == "posix") return "en";
    return code;
}

std::string Application::localeFromEnvironment()
{
    // LANGUAGE is a priority list ("de:en"); only its first entry counts.
    const std::string languages = applicationEnvironmentValue("LANGUAGE");
    const std::string first = languages.substr(0, languages.find(':'));
    // An empty first entry, as in ":en", falls through to the LC_ALL group instead of moving on to
    // "en".
    if (!first.empty()) return first;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = applicationEnvironmentValue(name);
        if (!value.empty()) return value;
    }
    return std::string();
}

}  // namespace engine
