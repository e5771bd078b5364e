#include "audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "base/Log.h"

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

// OpenAL Soft reports every back end it tries on stderr; a machine without sound would print a
// page of them. Unless the user asked for its log level, only its own errors that matter to us
// are reported, by us. It reads the level when it first opens a device.
void quietLibraryLog()
{
    if (std::getenv("ALSOFT_LOGLEVEL") == nullptr) ::setenv("ALSOFT_LOGLEVEL", "0", 0);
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
    quietLibraryLog();
    g_device = alcOpenDevice(nullptr);
    if (!g_device) {
        g_noDevice = true;
        log("No audio device could be opened; the game runs silent");
        return false;
    }
    const ALCint attributes[] = {ALC_FREQUENCY, mixingRate, 0};
    g_context = alcCreateContext(g_device, mixingRate > 0 ? attributes : nullptr);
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
