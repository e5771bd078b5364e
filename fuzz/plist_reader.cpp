// Property-list reader: arbitrary bytes must parse or be refused without a crash, and what
// parses must survive a write and a second read unchanged (or be refused by the writer, when a
// text holds a character no XML document can hold).
#include "storage/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace engine;
    Value root;
    if (!PropertyList::parse(reinterpret_cast<const char*>(data), size, "fuzz", root)) return 0;
    if (root.getType() == Value::Type::MAP) {
        const std::string written = PropertyList::serialize(root.asValueMap());
        if (written.empty()) return 0;
        Value again;
        if (!PropertyList::parse(written.data(), written.size(), "rewritten", again)) std::abort();
        // NaN never compares equal; compare the written forms instead of the values.
        if (PropertyList::serialize(again.asValueMap()) != written) std::abort();
    } else if (root.getType() == Value::Type::VECTOR) {
        const std::string written = PropertyList::serialize(root.asValueVector());
        if (written.empty()) return 0;
        Value again;
        if (!PropertyList::parse(written.data(), written.size(), "rewritten", again)) std::abort();
        if (PropertyList::serialize(again.asValueVector()) != written) std::abort();
    }
    return 0;
}
