#pragma once

// Builds binary JSON files for the tests: the raw writer (object kind "root", attributes, nodes,
// strings) and a tree form that lays out nested key and value entries.

#include <zlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "studio/BinaryJsonLoader.h"

namespace engine::studio::test {

/// Writes binary JSON files: one object kind "root" with attributes, nodes and strings.
class BinaryJsonWriter {
public:
    std::uint32_t text(const std::string& s)
    {
        const auto offset = static_cast<std::uint32_t>(strings.size());
        strings.insert(strings.end(), s.begin(), s.end());
        strings.push_back('\0');
        return offset;
    }
    void attribute(char letter, const std::string& name)
    {
        const std::uint32_t nameOffset = text(name);
        attributes.push_back(static_cast<std::uint8_t>(letter));
        attributes.insert(attributes.end(), 3, 0);
        put32(attributes, nameOffset);
    }
    void node(std::int16_t object, std::int16_t attribute, std::uint8_t count, std::uint32_t value,
              std::uint32_t children)
    {
        put16(nodes, static_cast<std::uint16_t>(object));
        put16(nodes, static_cast<std::uint16_t>(attribute));
        nodes.push_back(count);
        nodes.insert(nodes.end(), 3, 0);
        put32(nodes, value);
        put32(nodes, children);
    }
    std::vector<std::uint8_t> file(bool compress)
    {
        std::vector<std::uint8_t> body;
        put32(body, 0);
        put32(body, text("root"));
        put32(body, 0);  // the kind's attributes start the attribute area
        const auto attributeArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), attributes.begin(), attributes.end());
        const auto nodeArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), nodes.begin(), nodes.end());
        const auto stringArea = static_cast<std::uint32_t>(body.size());
        body.insert(body.end(), strings.begin(), strings.end());
        std::vector<std::uint8_t> stored = body;
        std::uint32_t compressedSize = 0;
        if (compress) {
            uLongf length = compressBound(body.size());
            stored.resize(length);
            compress2(stored.data(), &length, body.data(), body.size(), 9);
            stored.resize(length);
            compressedSize = static_cast<std::uint32_t>(length);
        }
        std::vector<std::uint8_t> out(64, 0);
        put32(out, static_cast<std::uint32_t>(body.size()));
        put32(out, compressedSize);
        put32(out, 0);
        put32(out, attributeArea);
        put32(out, nodeArea);
        put32(out, stringArea);
        out.insert(out.end(), stored.begin(), stored.end());
        return out;
    }

    std::vector<std::uint8_t> attributes, nodes;
    std::vector<char> strings;

private:
    static void put16(std::vector<std::uint8_t>& v, std::uint16_t x)
    {
        v.push_back(x & 0xff);
        v.push_back(x >> 8);
    }
    static void put32(std::vector<std::uint8_t>& v, std::uint32_t x)
    {
        for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xff);
    }
};

/// One entry of a binary JSON tree: a key with a value text, or a key with children.
struct BinaryEntry {
    std::string key;
    std::string value;
    std::vector<BinaryEntry> children;
    bool isObject = false;
};

/// A leaf entry: `key` with value text `value`.
inline BinaryEntry leaf(const std::string& key, const std::string& value) { return {key, value, {}, false}; }
/// A nested object entry named `key`.
inline BinaryEntry object(const std::string& key, std::vector<BinaryEntry> children)
{
    return {key, std::string(), std::move(children), true};
}
/// A resource node as the older form writes it: path first, a sheet second, the type third.
inline BinaryEntry resource(const std::string& key, const std::string& path, int type)
{
    return object(key, {leaf("path", path), leaf("plistFile", ""), leaf("resourceType", std::to_string(type))});
}

/// A loaded binary JSON document whose root holds `entries`; the loader stays where it is.
class BinaryJsonDocument {
public:
    explicit BinaryJsonDocument(const std::vector<BinaryEntry>& entries)
        : _loader(std::make_unique<BinaryJsonLoader>())
    {
        const BinaryEntry root = object("", entries);
        // Breadth first, so the children of every node lie next to each other.
        std::vector<const BinaryEntry*> order{&root};
        std::vector<std::uint32_t> firstChild;
        for (std::size_t i = 0; i < order.size(); ++i) {
            firstChild.push_back(static_cast<std::uint32_t>(order.size()));
            for (const BinaryEntry& child : order[i]->children) order.push_back(&child);
        }
        BinaryJsonWriter w;
        std::map<std::string, std::int16_t> attributes;
        for (std::size_t i = 0; i < order.size(); ++i) {
            const BinaryEntry& e = *order[i];
            if (e.isObject) {
                w.node(0, -1, static_cast<std::uint8_t>(e.children.size()), w.text(e.key), firstChild[i] * 16);
                continue;
            }
            if (attributes.count(e.key) == 0) {
                const auto index = static_cast<std::int16_t>(attributes.size());
                attributes[e.key] = index;
                w.attribute('S', e.key);
            }
            w.node(0, attributes[e.key], 0, w.text(e.value), 0);
        }
        _bytes = w.file(false);
        _loader->readBinaryBuffer(_bytes.data(), _bytes.size());
        _root.emplace(_loader->getRootNode());
    }

    BinaryJsonLoader* loader() { return _loader.get(); }
    BinaryJsonNode* root() { return &*_root; }

private:
    std::unique_ptr<BinaryJsonLoader> _loader;
    std::vector<std::uint8_t> _bytes;
    std::optional<BinaryJsonNode> _root;
};

}  // namespace engine::studio::test
