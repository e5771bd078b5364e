#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Ref;

/// Registry from a class name, as written in layout and UI files ("ButtonReader", "Button"), to
/// the function that creates an object of that class.
///
/// Registration is explicit: each module that offers creatable classes has a function that
/// registers them, and the code that looks names up (the layout loaders) calls it before its first
/// lookup. (Static registration records are kept for classes that are always linked, but a record
/// in an unreferenced object file of a static library is dropped by the linker, so the engine never
/// relies on them.) The first registration of a name wins.
class ObjectFactory {
public:
    /// Plain creation function; returns the new (or shared) object, or nullptr.
    using Instance = Ref* (*)();
    /// Callable alternative to a plain function.
    using InstanceFunc = std::function<Ref*()>;

    /// One registration: a type name and how to create it.
    struct TInfo {
        /// Empty name, no function, no callable.
        TInfo() = default;
        /// Stores the name and function and registers itself with the factory.
        TInfo(const std::string& type, Instance createFunc);
        /// Stores the name and callable and registers itself with the factory.
        TInfo(const std::string& type, const InstanceFunc& createFunc);
        TInfo(const TInfo& other) = default;
        TInfo& operator=(const TInfo& other) = default;
        ~TInfo();

        /// Whether a function or a callable is set.
        bool canCreate() const { return fun != nullptr || static_cast<bool>(func); }

        std::string _class;
        Instance fun = nullptr;
        InstanceFunc func;
    };

    /// The single registry, created on first use and kept for the whole run.
    static ObjectFactory* getInstance();
    /// Deletes the registry (registrations are lost); the next getInstance() makes a new one.
    static void destroyInstance();

    /// Stores a copy of `info` under its name unless the name is already registered (the first
    /// registration wins). Registrations without a name or a function are ignored.
    void registerType(const TInfo& info);

    /// A new object of the registered class (or the class's shared object, for readers); nullptr
    /// when the name is not registered. Looking a name up never stores anything.
    Ref* createObject(const std::string& name);

    /// Whether `name` has a registration that can create.
    bool isRegistered(const std::string& name) const;

    virtual ~ObjectFactory();

private:
    ObjectFactory();

    std::unordered_map<std::string, TInfo> _typeMap;
};

}  // namespace engine
