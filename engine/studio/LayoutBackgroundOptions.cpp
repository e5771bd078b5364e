/*
 * Gathers a panel's background fields from editor XML into one plain struct, which the table
 * writers then pass on field by field. Everything is held by value except the image, which is
 * written to the builder at once and kept as an offset.
 */
#include "studio/LayoutBackgroundOptions.h"

#include <tinyxml2.h>

namespace engine::studio {

namespace {
namespace label_layout_background {

using tinyxml2::XMLElement;

/// A colour child with "R", "G", "B" (0 when absent) and alpha 255; black without the child.
csb::ByteColor rgbChild(const XMLElement* element, const char* name)
{
    const XMLElement* child = element->FirstChildElement(name);
    // Alpha comes first in this constructor, so this is opaque black.
    if (child == nullptr) return csb::ByteColor(255, 0, 0, 0);
    return csb::ByteColor(255, static_cast<std::uint8_t>(child->IntAttribute("R")),
                          static_cast<std::uint8_t>(child->IntAttribute("G")),
                          static_cast<std::uint8_t>(child->IntAttribute("B")));
}

}  // namespace label_layout_background
}  // namespace

using namespace label_layout_background;

LayoutBackgroundOptions LayoutBackgroundOptions::fromXml(const XMLElement* element, flatbuffers::FlatBufferBuilder& builder)
{
    using S = CsbReaderSupport;
    LayoutBackgroundOptions o;
    o.clipEnabled = S::flag(element, "ClipAble");
    o.colorType = element->IntAttribute("ComboBoxIndex");
    o.opacity = static_cast<std::uint8_t>(element->IntAttribute("BackColorAlpha", 255));
    o.scale9Enabled = S::flag(element, "Scale9Enable");
    o.capInsets = S::capInsets(element);
    o.scale9Size = S::scale9Size(element);
    o.single = rgbChild(element, "SingleColor");
    o.first = rgbChild(element, "FirstColor");
    o.end = rgbChild(element, "EndColor");
    // Without the child the struct's default of (0, -0.5) stays; a child lacking one attribute
    // gets 0 for that component.
    if (const XMLElement* vector = element->FirstChildElement("ColorVector")) {
        o.vector = csb::FloatPair(vector->FloatAttribute("ScaleX"), vector->FloatAttribute("ScaleY"));
    }
    // This writes to the builder, so fromXml must run before the caller begins its own table.
    o.image = S::writeResource(element, "FileData", builder, true);
    return o;
}

}  // namespace engine::studio
