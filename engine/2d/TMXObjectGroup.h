#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Value.h"
#include "math/Vec2.h"

namespace engine {

/// An object group of a TMX map: named objects (each a map of its attributes, positions turned
/// to bottom-left origin) and the group's properties.
class TMXObjectGroup : public Ref {
public:
    std::string groupName;
    Vec2 positionOffset;
    ValueMap properties;
    ValueVector objects;

    /// The property `name`, or an empty value.
    Value getProperty(const std::string& name) const
    {
        const auto found = properties.find(name);
        return found == properties.end() ? Value() : found->second;
    }
    /// The first object whose "name" is `name`, or an empty map.
    ValueMap getObject(const std::string& name) const
    {
        for (const Value& object : objects) {
            if (object.getType() != Value::Type::MAP) continue;
            const ValueMap& map = object.asValueMap();
            const auto found = map.find("name");
            if (found != map.end() && found->second.asString() == name) return map;
        }
        return ValueMap();
    }
};

}  // namespace engine
