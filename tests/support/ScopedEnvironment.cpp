#include "support/ScopedEnvironment.h"

#include <cstdlib>

namespace engine {
namespace test {

ScopedEnvironment::~ScopedEnvironment()
{
    // Newest first, so a variable touched twice ends with its first saved value.
    for (auto saved = _saved.rbegin(); saved != _saved.rend(); ++saved) {
        if (saved->wasSet) {
            setenv(saved->name.c_str(), saved->value.c_str(), 1);
        } else {
            unsetenv(saved->name.c_str());
        }
    }
}

void ScopedEnvironment::remember(const char* name)
{
    const char* value = std::getenv(name);
    _saved.push_back({name, value != nullptr, value ? value : ""});
}

void ScopedEnvironment::set(const char* name, const std::string& value)
{
    remember(name);
    setenv(name, value.c_str(), 1);
}

void ScopedEnvironment::unset(const char* name)
{
    remember(name);
    unsetenv(name);
}

}  // namespace test
}  // namespace engine
