#include "audio/OpenALDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include "base/Log.h"

namespace engine {

namespace {
namespace openal_device {

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;
int g_users = 0;

}  // namespace openal_device
}  // namespace

bool OpenALDevice::acquire(int mixingRate)
{
    using namespace openal_device;
    if (g_users > 0) {
        ++g_users;
        return true;
    }
    g_device = alcOpenDevice(nullptr);
    if (!g_device) {
        log("OpenALDevice: no audio device could be opened");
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
