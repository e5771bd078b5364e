#pragma once

#include <string>

namespace engine {

/// The text interface of nodes that show a string.
class LabelProtocol {
public:
    virtual ~LabelProtocol() = default;
    /// Replaces the text.
    virtual void setString(const std::string& text) = 0;
    /// The text as set.
    virtual const std::string& getString() const = 0;
};

}  // namespace engine
