#pragma once

// Sets or unsets environment variables for the life of one object and restores them after.
//
//   engine::test::ScopedEnvironment env;
//   env.set("LANG", "ja_JP.UTF-8");
//   env.unset("LANGUAGE");

#include <string>
#include <vector>

namespace engine {
namespace test {

class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    /// Puts every variable touched back as it was.
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    /// Sets `name` to `value`.
    void set(const char* name, const std::string& value);
    /// Removes `name` from the environment.
    void unset(const char* name);

private:
    struct Saved {
        std::string name;
        bool wasSet = false;
        std::string value;
    };
    void remember(const char* name);

    std::vector<Saved> _saved;
};

}  // namespace test
}  // namespace engine
