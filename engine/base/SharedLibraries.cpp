/*
 * Opens a group of libraries all or nothing, then searches them by symbol name in the order they
 * were given. The members change only after the last library has opened, so a failed open leaves
 * the object empty and a later call tries again.
 */
#include "base/SharedLibraries.h"

#include "base/Log.h"

#include <dlfcn.h>

namespace engine {

bool SharedLibraries::open(std::initializer_list<const char*> sonames)
{
    if (_open) return true;
    std::vector<void*> handles;
    std::string names;
    for (const char* soname : sonames) {
        // Local binding: the libraries' symbols never take the place of the program's own.
        void* handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            // dlerror() reports the latest failure, so it is read before the dlclose() calls below
            // can replace it.
            const char* reason = dlerror();
            log("SharedLibraries: cannot open '%s': %s", soname, reason ? reason : "unknown reason");
            for (void* opened : handles) dlclose(opened);
            return false;
        }
        handles.push_back(handle);
        names += names.empty() ? soname : std::string(", ") + soname;
    }
    _handles = std::move(handles);
    _names = std::move(names);
    _open = true;
    return true;
}

void* SharedLibraries::find(const char* name) const
{
    for (void* handle : _handles) {
        if (void* address = dlsym(handle, name)) return address;
    }
    return nullptr;
}

void SharedLibraries::reportMissing(const char* name) const
{
    log("SharedLibraries: '%s' is not in %s", name, _names.empty() ? "any open library" : _names.c_str());
}

}  // namespace engine
