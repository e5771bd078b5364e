#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace engine {

/// A group of shared libraries opened on first use instead of at program start, and the
/// functions looked up in them.
///
/// Every library linked normally is loaded and relocated before main() runs, with everything it
/// depends on, even when the program never uses it; the video and web engines alone pull in
/// about two hundred libraries, and the window and sound-file libraries a dozen more. Opened
/// here, such a library costs nothing until the feature needing it is first used.
/// The libraries stay loaded for the rest of the process (several do not support unloading).
class SharedLibraries {
public:
    /// Opens every library in `sonames`, in order; false (one logged line naming the library and
    /// the loader's reason) when one cannot be opened. Opening again after success does nothing.
    bool open(std::initializer_list<const char*> sonames);

    /// Whether open() succeeded.
    bool isOpen() const { return _open; }

    /// The address of `name` in the first library (or one of its dependencies) that defines it;
    /// null when none does or nothing is open.
    void* find(const char* name) const;

    /// Points `function` at `name`; false (one logged line naming the function) when absent.
    template <typename Function>
    bool bind(Function*& function, const char* name) const
    {
        function = reinterpret_cast<Function*>(find(name));
        if (!function) reportMissing(name);
        return function != nullptr;
    }

    /// Opens `sonames` and fills a table of their functions with `bindAll(libraries, table)`
    /// (true when it found all), once per kind of table; the table, or null (logged) when a
    /// library or a function is missing. Later calls answer the first outcome.
    template <typename Functions, typename BindAll>
    static const Functions* loadOnce(std::initializer_list<const char*> sonames, BindAll bindAll)
    {
        static const Functions* const loaded = [&]() -> const Functions* {
            static SharedLibraries libraries;
            static Functions functions;
            if (!libraries.open(sonames)) return nullptr;
            return bindAll(libraries, functions) ? &functions : nullptr;
        }();
        return loaded;
    }

private:
    void reportMissing(const char* name) const;

    std::vector<void*> _handles;
    std::string _names;  // "a, b", for messages
    bool _open = false;
};

}  // namespace engine

// A table of functions is written once as a list macro, `#define MY_FUNCTIONS(X) X(f) X(g)`,
// and expanded twice: `struct MyFunctions { MY_FUNCTIONS(COPPER_SHARED_FUNCTION_FIELD) };`
// declares a pointer of each function's own type, and, inside the `bindAll` given to
// SharedLibraries::loadOnce (with parameters `libraries` and `functions`),
// `return true MY_FUNCTIONS(COPPER_SHARED_FUNCTION_BIND);` finds them all.
#define COPPER_SHARED_FUNCTION_FIELD(name) decltype(&::name) name = nullptr;
#define COPPER_SHARED_FUNCTION_BIND(name) &&libraries.bind(functions.name, #name)
