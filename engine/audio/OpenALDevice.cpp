#include "audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include "base/Log.h"

#include <dlfcn.h>

#include <cstdlib>

namespace engine {

namespace {
namespace openal_device {

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
int g_users = 0;
// Set once no device could be opened: the run goes on silent without asking again, so a
// machine without sound logs it once instead of at every sound.
bool g_noDevice = false;

// Drops an ALSA library message.
extern "C" void ignoreAlsaMessage(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                                  const char* /*format*/, ...)
{
}

// OpenAL Soft and the ALSA library it may load report every back end tried on stderr; a
// machine without sound would print a page of them. Unless the user asked for OpenAL Soft's
// log level, both stay quiet and the one line of acquire says what matters. OpenAL Soft reads
// the level, and loads its back ends' libraries, at its first call.
void quietLibraryLogs()
{
    if (std::getenv("ALSOFT_LOGLEVEL") != nullptr) return;
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
    alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT");
    void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa == nullptr) return;
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetErrorHandler = int (*)(ErrorHandler);
    if (auto set = reinterpret_cast<SetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(ignoreAlsaMessage);
    }
    ::dlclose(alsa);  // only the reference taken here: OpenAL Soft keeps the library loaded
}

}  // namespace openal_device
}  // namespace

bool OpenALDevice::acquire(int mixingRate)
{
    using namespace openal_device;
    if (g_users > 0) {
        ++g_users;
        return true;
    }
    if (g_noDevice) return false;
    quietLibraryLogs();
    g_device = alcOpenDevice(nullptr);
    if (!g_device) {
        g_noDevice = true;
        log("No audio device could be opened; the game runs silent");
        return false;
    }
    // No effect is ever applied, so the voices go without effect sends (each of OpenAL Soft's
    // 256 voices would carry two: 0.75 MB in all). Without a rate the device's own is kept.
    const ALCint withRate[] = {ALC_MAX_AUXILIARY_SENDS, 0, ALC_FREQUENCY, mixingRate, 0};
    const ALCint deviceRate[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    g_context = alcCreateContext(g_device, mixingRate > 0 ? withRate : deviceRate);
    if (!g_context || !alcMakeContextCurrent(g_context)) {
        log("OpenALDevice: no context could be created on %s",
            alcGetString(g_device, ALC_DEVICE_SPECIFIER));
        if (g_context) alcDestroyContext(g_context);
        alcCloseDevice(g_device);
        g_context = nullptr;
        g_device = nullptr;
        return false;
    }
    alGetError();
    g_users = 1;
    return true;
}

void OpenALDevice::release()
{
    using namespace openal_device;
    if (g_users == 0) return;
    if (--g_users > 0) return;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(g_context);
    alcCloseDevice(g_device);
    g_context = nullptr;
    g_device = nullptr;
}

bool OpenALDevice::isOpen() { return openal_device::g_users > 0; }

int OpenALDevice::mixingRate()
{
    if (!isOpen()) return 0;
    ALCint rate = 0;
    alcGetIntegerv(openal_device::g_device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

bool OpenALDevice::makeCurrent()
{
    using namespace openal_device;
    if (!g_context) return false;
    if (alcGetCurrentContext() != g_context) alcMakeContextCurrent(g_context);
    return true;
}

}  // namespace engine
