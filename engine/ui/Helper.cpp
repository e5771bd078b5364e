#include "ui/Helper.h"

#include <vector>

#include "scene/Node.h"
#include "ui/LayoutComponent.h"
#include "ui/Widget.h"

namespace engine::ui {

namespace {
namespace utf8_cutting {

/// The byte count of the character starting with `lead`, or 0 for a byte no character starts with.
std::size_t characterLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

/// Byte offsets at which the characters start, plus the string's length at the end; empty for
/// a malformed first byte.
bool characterOffsets(const std::string& text, std::vector<std::size_t>* offsets)
{
    std::size_t offset = 0;
    while (offset < text.size()) {
        std::size_t length = characterLength(static_cast<unsigned char>(text[offset]));
        if (length == 0) {
            return false;
        }
        offsets->push_back(offset);
        offset += length;
    }
    offsets->push_back(text.size());
    return true;
}

}  // namespace utf8_cutting
}  // namespace

Widget* Helper::seekWidgetByActionTag(Widget* root, int tag)
{
    if (!root) {
        return nullptr;
    }
    if (root->getActionTag() == tag) {
        return root;
    }
    for (Node* child : root->getChildren()) {
        if (Widget* found = seekWidgetByActionTag(dynamic_cast<Widget*>(child), tag)) {
            return found;
        }
    }
    return nullptr;
}

std::string Helper::getSubStringOfUTF8String(const std::string& text, std::size_t start, std::size_t length)
{
    // 1. Nothing asked for.
    if (length == 0) {
        return "";
    }
    // 2. Where every character starts.
    std::vector<std::size_t> offsets;
    if (!utf8_cutting::characterOffsets(text, &offsets)) {
        return "";
    }
    // 3-4. From the start character to the end one, or to the end of the string.
    const std::size_t characters = offsets.size() - 1;
    if (start >= characters) {
        return "";
    }
    const std::size_t begin = offsets[start];
    const bool toEnd = length == std::string::npos || characters - start <= length;
    const std::size_t end = toEnd ? text.size() : offsets[start + length];
    return text.substr(begin, end - begin);
}

void Helper::doLayout(Node* root)
{
    if (root == nullptr) {
        return;
    }
    // A retained copy, so a refresh that changes the child list cannot break the loop.
    const auto children = root->getChildren();
    for (Node* child : children) {
        auto* component = dynamic_cast<LayoutComponent*>(child->getComponent(LayoutComponent::kName));
        if (component != nullptr && child->getParent() != nullptr) {
            component->refreshLayout();
        }
    }
}

}  // namespace engine::ui
