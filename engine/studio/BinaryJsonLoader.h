#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::studio {

class BinaryJsonLoader;

/// One 16-byte node of a binary JSON body, read by value; every offset it follows is checked
/// against the body.
class BinaryJsonNode {
public:
    /// Value kinds: 0 null, 1 false, 2 true, 3 object, 4 array, 5 string, 6 number.
    enum Kind { Null = 0, False = 1, True = 2, Object = 3, Array = 4, String = 5, Number = 6 };

    /// Whether the node lies inside the body (a node outside reads as an empty array).
    bool isValid() const { return _valid; }
    /// The node's kind; an invalid node or a descriptor outside the body gives Null.
    int getType() const;
    /// The node's key (or kind name); "" when it lies outside the body.
    const char* getName() const;
    /// The node's value text; a string node holding "null" reads as "" from then on.
    const char* getValue() const;
    /// Number of children (byte 4 of the node).
    int getChildCount() const { return _childCount; }
    /// Child `index` (0-based); an invalid node when the index or the child lies outside.
    BinaryJsonNode getChild(int index) const;

private:
    friend class BinaryJsonLoader;
    BinaryJsonNode() = default;
    BinaryJsonNode(const BinaryJsonLoader* loader, std::uint64_t nodeOffset);
    bool readAttributeDescriptor(std::uint8_t* descriptor) const;
    std::uint8_t typeLetter() const;
    const char* objectName() const;
    int kindFromBooleanText(int fallback) const;

    const BinaryJsonLoader* _loader = nullptr;
    bool _valid = false;
    std::int16_t _objectIndex = -1;
    std::int16_t _attributeIndex = -1;
    std::uint8_t _childCount = 0;
    std::uint32_t _valueOffset = 0;
    std::uint32_t _childOffset = 0;
};

/// The studio tool's binary JSON form: an 88-byte header, then a body (possibly
/// zlib-compressed) holding object descriptors, attribute descriptors, nodes and strings.
class BinaryJsonLoader {
public:
    /// Largest inflated body accepted.
    static constexpr std::uint32_t kMaxBodySize = 64u << 20;
    /// Size of the header.
    static constexpr std::size_t kHeaderSize = 88;

    /// Reads the file: checks the header, inflates or copies the body, and checks the area
    /// offsets and the root node against it. True at once when a body is already held; false
    /// (one logged line) for a malformed file.
    bool readBinaryBuffer(const std::uint8_t* data, std::size_t size);
    /// The root node; invalid before a successful read.
    BinaryJsonNode getRootNode() const;
    /// Size of the body in bytes; 0 before a successful read.
    std::uint32_t getBodySize() const { return _bodySize; }

private:
    friend class BinaryJsonNode;

    /// The zero-terminated text at `offset` in the string area, or "" when it lies outside.
    const char* stringAt(std::uint32_t offset) const;
    /// Reads `size` bytes at body offset `offset` into `out`; false when outside the body.
    bool readBody(std::uint64_t offset, void* out, std::size_t size) const;

    std::vector<char> _body;  // the body plus one terminating zero
    std::uint32_t _bodySize = 0;
    std::uint32_t _attributeOffset = 0;
    std::uint32_t _nodeOffset = 0;
    std::uint32_t _stringOffset = 0;
};

}  // namespace engine::studio
