#pragma once

#include <cstddef>
#include <string>

namespace engine {
class Node;
}

namespace engine::ui {

class Widget;

/// Free operations of the widget layer.
class Helper {
public:
    /// Refreshes the layout component of each child of `root` that carries one, in child order;
    /// each refreshed component goes on to its own children. Nothing for a null root.
    static void doLayout(Node* root);

    /// The first widget, depth first and parents before children, whose action tag is `tag`;
    /// null for a null root or when none matches.
    static Widget* seekWidgetByActionTag(Widget* root, int tag);

    /// The UTF-8 characters from character index `start`, at most `length` of them
    /// (std::string::npos: to the end). Empty for a length of 0, a start past the end, or a
    /// string with a malformed first byte anywhere in it; a character cut short by the end of
    /// the string ends the string there.
    static std::string getSubStringOfUTF8String(const std::string& text, std::size_t start, std::size_t length);
};

}  // namespace engine::ui
