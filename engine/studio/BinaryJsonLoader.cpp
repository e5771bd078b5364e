/*
 * Loads a binary JSON file into one owned byte buffer and lets callers walk it as nodes without
 * building a tree. readBinaryBuffer fills the buffer and the three area offsets once; from then on
 * getRootNode and getChild decode 16-byte records on demand. Nodes keep a pointer to the loader
 * and return text pointers into its buffer, so the loader must outlive both. Offsets inside the
 * records are not checked at load time but when followed, through readBody and stringAt, which
 * answer false or an empty string when out of range.
 */
#include "studio/BinaryJsonLoader.h"

#include <zlib.h>

#include <cstring>

#include "base/Log.h"

namespace engine::studio {

namespace {
namespace label_binary_json {

/// The header fields that are read.
struct BinaryJsonHeader {
    std::uint32_t bodySize = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t attributeAreaOffset = 0;
    std::uint32_t nodeAreaOffset = 0;
    std::uint32_t stringAreaOffset = 0;
};

// Assembles the value byte by byte, lowest first, so neither alignment nor host byte order
// matters: 58 01 00 00 in hex gives 0x158, or 344.
std::uint32_t readU32(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

BinaryJsonHeader readHeader(const std::uint8_t* data)
{
    BinaryJsonHeader header;
    header.bodySize = readU32(data + 64);
    header.compressedSize = readU32(data + 68);
    header.attributeAreaOffset = readU32(data + 76);
    header.nodeAreaOffset = readU32(data + 80);
    header.stringAreaOffset = readU32(data + 84);
    return header;
}

constexpr std::size_t kNodeSize = 16;
constexpr std::size_t kObjectDescriptorSize = 12;
constexpr std::size_t kAttributeDescriptorSize = 8;

}  // namespace label_binary_json
}  // namespace

using namespace label_binary_json;

bool BinaryJsonLoader::readBinaryBuffer(const std::uint8_t* data, std::size_t size)
{
    if (!_body.empty()) return true;
    if (data == nullptr || size < kHeaderSize) {
        log("Binary JSON data is shorter than its header");
        return false;
    }
    const BinaryJsonHeader header = readHeader(data);
    const std::size_t available = size - kHeaderSize;
    const bool compressed = header.compressedSize != 0;
    // Both sizes come from the file, so they are checked before the allocation and the read below.
    // A compressed size of zero marks a body stored as is, in which case bodySize itself must fit
    // the remaining bytes.
    if (header.bodySize > kMaxBodySize || (compressed ? header.compressedSize : header.bodySize) > available) {
        log("Binary JSON sizes do not fit the data (body %u, compressed %u, %zu bytes)",
            header.bodySize, header.compressedSize, available);
        return false;
    }
    // The extra zero byte ends a string that runs up to the last body byte. It also keeps a loaded
    // buffer non-empty, which is what the empty() tests rely on.
    std::vector<char> body(static_cast<std::size_t>(header.bodySize) + 1, 0);
    if (compressed) {
        uLongf inflated = header.bodySize;
        const int result = uncompress(reinterpret_cast<Bytef*>(body.data()), &inflated,
                                      data + kHeaderSize, header.compressedSize);
        // uncompress stores the length it really produced in inflated, so a stream that ends early
        // is rejected too.
        if (result != Z_OK || inflated != header.bodySize) {
            log("Binary JSON body does not inflate to its stated size");
            return false;
        }
    } else if (header.bodySize != 0) {
        std::memcpy(body.data(), data + kHeaderSize, header.bodySize);
    }
    // Added in 64 bits because a 32-bit sum could wrap: 0xFFFFFFF8 + 16 would become 8 and pass
    // the check.
    const std::uint64_t rootEnd = static_cast<std::uint64_t>(header.nodeAreaOffset) + kNodeSize;
    if (header.attributeAreaOffset > header.bodySize || header.stringAreaOffset > header.bodySize ||
        rootEnd > header.bodySize) {
        log("Binary JSON area offsets point outside the body");
        return false;
    }
    // Members change only after all checks have passed, so a failed read leaves the loader empty
    // and another buffer can be tried.
    _body = std::move(body);
    _bodySize = header.bodySize;
    _attributeOffset = header.attributeAreaOffset;
    _nodeOffset = header.nodeAreaOffset;
    _stringOffset = header.stringAreaOffset;
    return true;
}

BinaryJsonNode BinaryJsonLoader::getRootNode() const
{
    if (_body.empty()) return BinaryJsonNode();
    return BinaryJsonNode(this, _nodeOffset);
}

const char* BinaryJsonLoader::stringAt(std::uint32_t offset) const
{
    const std::uint64_t at = static_cast<std::uint64_t>(_stringOffset) + offset;
    // The body carries one zero past its end, so every text inside it is terminated.
    if (_body.empty() || at >= _bodySize) return "";
    return _body.data() + at;
}

bool BinaryJsonLoader::readBody(std::uint64_t offset, void* out, std::size_t size) const
{
    // The sum cannot wrap for the callers here: their offsets are built in 64 bits from 32-bit
    // fields and non-negative 16-bit indices.
    if (offset + size > _bodySize) return false;
    std::memcpy(out, _body.data() + offset, size);
    return true;
}

BinaryJsonNode::BinaryJsonNode(const BinaryJsonLoader* loader, std::uint64_t nodeOffset)
    : _loader(loader)
{
    // Record layout: object index at byte 0, attribute index at 2, child count at 4, value offset
    // at 8, child offset at 12. If the read fails, the defaults stay and the node remains invalid.
    std::uint8_t raw[kNodeSize];
    if (!loader->readBody(nodeOffset, raw, sizeof(raw))) return;
    std::memcpy(&_objectIndex, raw, 2);
    std::memcpy(&_attributeIndex, raw + 2, 2);
    _childCount = raw[4];
    _valueOffset = readU32(raw + 8);
    _childOffset = readU32(raw + 12);
    _valid = true;
}

// Both indices must be non-negative, since a negative one would turn into a huge offset. Object
// index 2 reads the descriptor at body byte 24; its field at byte 8 gives the start of its
// attributes within the attribute area, and attribute index 3 adds another 24 bytes.
bool BinaryJsonNode::readAttributeDescriptor(std::uint8_t* descriptor) const
{
    // The attribute descriptors of the node's object kind, then the node's attribute.
    std::uint8_t object[kObjectDescriptorSize];
    if (!_loader->readBody(static_cast<std::uint64_t>(_objectIndex) * kObjectDescriptorSize, object, sizeof(object))) {
        return false;
    }
    const std::uint64_t at = static_cast<std::uint64_t>(_loader->_attributeOffset) + readU32(object + 8) +
                             static_cast<std::uint64_t>(_attributeIndex) * kAttributeDescriptorSize;
    return _loader->readBody(at, descriptor, kAttributeDescriptorSize);
}

std::uint8_t BinaryJsonNode::typeLetter() const
{
    std::uint8_t attribute[kAttributeDescriptorSize];
    return readAttributeDescriptor(attribute) ? attribute[0] : 'N';
}

// False and True are settled by the text, not by the stored kind: a leading '0' means False and
// other text, even empty, means True. Other kinds pass through unchanged.
int BinaryJsonNode::kindFromBooleanText(int fallback) const
{
    if (fallback != False && fallback != True) return fallback;
    return _loader->stringAt(_valueOffset)[0] == '0' ? False : True;
}

int BinaryJsonNode::getType() const
{
    if (!_valid) return Null;
    const bool hasObject = _objectIndex >= 0;
    const bool hasAttribute = _attributeIndex >= 0;
    if (hasObject && hasAttribute) {
        // Type letters count up from 'N', so 'N' is Null, 'S' is 5 (String) and 'T' is 6 (Number).
        // typeLetter answers 'N' for an unreadable descriptor, which therefore ends up as Null.
        const int kind = static_cast<int>(typeLetter()) - 'N';
        if (kind < Null || kind > Number) return Null;
        return kindFromBooleanText(kind);
    }
    if (hasObject) return Object;
    // Without an object index, the child count byte holds the kind.
    if (hasAttribute) return kindFromBooleanText(_childCount);
    return Array;
}

const char* BinaryJsonNode::objectName() const
{
    std::uint8_t object[kObjectDescriptorSize];
    if (!_loader->readBody(static_cast<std::uint64_t>(_objectIndex) * kObjectDescriptorSize, object, sizeof(object))) {
        return "";
    }
    return _loader->stringAt(readU32(object + 4));
}

const char* BinaryJsonNode::getName() const
{
    if (!_valid) return "";
    const bool hasObject = _objectIndex >= 0;
    const bool hasAttribute = _attributeIndex >= 0;
    if (hasObject && hasAttribute) {
        std::uint8_t attribute[kAttributeDescriptorSize];
        return readAttributeDescriptor(attribute) ? _loader->stringAt(readU32(attribute + 4)) : "";
    }
    if (hasObject) {
        const char* value = getValue();
        return value[0] != '\0' ? value : objectName();
    }
    // Here the child offset field is an offset into the string area and locates the key.
    if (hasAttribute) return _loader->stringAt(_childOffset);
    return getValue();
}

const char* BinaryJsonNode::getValue() const
{
    if (!_valid) return "";
    const char* text = _loader->stringAt(_valueOffset);
    // The write reaches the shared buffer, so other nodes with the same value offset see the empty
    // text as well. The fallback literal from stringAt is never written to, because it does not
    // equal "null".
    if (std::strcmp(text, "null") == 0 && getType() == String) {
        // The body is the loader's own copy: blank the text once so it reads as empty.
        const_cast<char*>(text)[0] = '\0';
    }
    return text;
}

BinaryJsonNode BinaryJsonNode::getChild(int index) const
{
    if (!_valid || index < 0 || index >= _childCount) return BinaryJsonNode();
    // Children are consecutive records, and the child offset counts from the node area: with child
    // offset 48, index 2 lies 80 bytes into that area.
    const std::uint64_t offset = static_cast<std::uint64_t>(_loader->_nodeOffset) + _childOffset +
                                 static_cast<std::uint64_t>(index) * kNodeSize;
    return BinaryJsonNode(_loader, offset);
}

}  // namespace engine::studio
