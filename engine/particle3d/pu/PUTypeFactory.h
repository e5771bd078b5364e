#pragma once

#include <functional>
#include <map>
#include <string>

namespace engine {

/// Makes runtime objects of a particle component family by the type name a script writes
/// ("Box", "OnCount", ...). Names compare exactly. Each family's manager holds one.
template <typename T>
class PUTypeFactory {
public:
    using Creator = std::function<T*()>;

    /// Registers (or replaces) the creator of `typeName`.
    void add(const std::string& typeName, Creator creator) { _creators[typeName] = std::move(creator); }
    /// A new autoreleased object of that type, or null for an unknown name.
    T* create(const std::string& typeName) const {
        auto found = _creators.find(typeName);
        return found == _creators.end() ? nullptr : found->second();
    }
    bool has(const std::string& typeName) const { return _creators.count(typeName) != 0; }

private:
    std::map<std::string, Creator> _creators;
};

}  // namespace engine
