#include "platform/linux/GlfwLibrary.h"

#include "base/SharedLibraries.h"

namespace engine {

namespace {
namespace glfw_library {

// The library of the major version the window code is compiled against.
#define COPPER_GLFW_STRINGIFY(value) #value
#define COPPER_GLFW_SONAME(major) "libglfw.so." COPPER_GLFW_STRINGIFY(major)
constexpr const char* kGlfwLibrary = COPPER_GLFW_SONAME(GLFW_VERSION_MAJOR);
#undef COPPER_GLFW_SONAME
#undef COPPER_GLFW_STRINGIFY

}  // namespace glfw_library
}  // namespace

const GlfwLibrary* GlfwLibrary::load()
{
    return SharedLibraries::loadOnce<GlfwLibrary>(
        {glfw_library::kGlfwLibrary}, [](const SharedLibraries& libraries, GlfwLibrary& functions) {
            return true COPPER_GLFW_FUNCTIONS(COPPER_SHARED_FUNCTION_BIND);
        });
}

}  // namespace engine
