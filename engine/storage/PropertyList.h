#pragma once

#include "base/Value.h"

#include <cstddef>
#include <string>

namespace engine {

/// XML property lists converted to and from Value trees.
///
/// Reading: <dict> becomes MAP (a later equal key replaces an earlier one), <array> VECTOR,
/// <string> STRING, <true/> and <false/> BOOLEAN, <integer> INTEGER (only the low 32 bits of
/// the number are kept), <real> DOUBLE; <date> and <data> produce no entry. Binary property
/// lists are refused.
/// Writing: MAP and VECTOR become <dict> (keys sorted) and <array>, FLOAT and DOUBLE <real>,
/// BOOLEAN, INTEGER and STRING their own kinds; NONE, BYTE and INT_KEY_MAP values are left out.
/// Texts are written so that they read back byte for byte (carriage returns and texts of
/// white space only included); a text holding a control character XML cannot hold (a zero
/// byte, for instance), or containers nested deeper than the reader takes (about 95 levels),
/// make serialize return an empty string (logged).
class PropertyList {
public:
    /// Parses `size` bytes into `root`. Returns false, logging one error that names `source`,
    /// when the bytes are not a well-formed XML property list (binary ones included) or hold an
    /// element of more than SAXParser::kMaxAttributes attributes; `root` is then NONE. A root
    /// that produces no value (a date) also leaves `root` NONE.
    static bool parse(const char* bytes, std::size_t size, const std::string& source,
                      Value& root);

    /// The dictionary at the root of the bytes; empty (logged) when they do not parse or the
    /// root is not a dictionary.
    static ValueMap parseValueMap(const char* bytes, std::size_t size, const std::string& source);

    /// The array at the root of the bytes; empty (logged) when they do not parse or the root
    /// is not an array.
    static ValueVector parseValueVector(const char* bytes, std::size_t size,
                                        const std::string& source);

    /// The XML property list of a dictionary; empty (logged) when a text cannot be held.
    static std::string serialize(const ValueMap& dictionary);
    /// The XML property list of an array; empty (logged) when a text cannot be held.
    static std::string serialize(const ValueVector& list);
};

}  // namespace engine
