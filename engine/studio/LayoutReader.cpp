#include "studio/LayoutReader.h"

#include <tinyxml2.h>

#include "studio/CsbReaderSupport.h"
#include "ui/Layout.h"

namespace engine::studio {

namespace {
namespace label_layout_reader {

using tinyxml2::XMLElement;

Color3B color3Of(const csb::ByteColor* c) { return c ? Color3B(c->r(), c->g(), c->b()) : Color3B(0, 0, 0); }

/// Steps 1-8: clipping, the background colours and the background image.
void applyBackground(ui::Layout* layout, const csb::LayoutOptionsTable& o)
{
    layout->setClippingEnabled(o.clipEnabled());
    layout->setBackGroundImageScale9Enabled(o.backGroundScale9Enabled());
    if (o.colorVector()) layout->setBackGroundColorVector(Vec2(o.colorVector()->x(), o.colorVector()->y()));
    layout->setBackGroundColorType(static_cast<ui::Layout::BackGroundColorType>(o.colorType()));
    layout->setBackGroundColorGradient(color3Of(o.bgStartColor()), color3Of(o.bgEndColor()));
    layout->setBackGroundColor(color3Of(o.bgColor()));
    layout->setBackGroundColorOpacity(o.bgColorOpacity());
    CsbReaderSupport::loadImage(o.backGroundImageData(), "background image",
                                [layout](const std::string& name, ui::TextureResType type) {
                                    layout->setBackGroundImage(name, type);
                                });
}

/// Step 11: a nine-slice background gives the insets and size, else the common size.
void applySize(ui::Layout* layout, const csb::LayoutOptionsTable& o)
{
    if (o.backGroundScale9Enabled()) {
        if (const csb::CapInsets* insets = o.capInsets()) {
            layout->setBackGroundImageCapInsets(Rect(insets->x(), insets->y(), insets->width(), insets->height()));
        }
        if (o.scale9Size()) layout->setContentSize(Size(o.scale9Size()->width(), o.scale9Size()->height()));
    } else if (!layout->isIgnoreContentAdaptWithSize() && o.widgetOptions() && o.widgetOptions()->size()) {
        layout->setContentSize(Size(o.widgetOptions()->size()->width(), o.widgetOptions()->size()->height()));
    }
}

csb::ByteColor colorChild(const XMLElement* element, const char* name)
{
    const XMLElement* child = element->FirstChildElement(name);
    if (child == nullptr) return csb::ByteColor(255, 0, 0, 0);
    return csb::ByteColor(255, static_cast<std::uint8_t>(child->IntAttribute("R")),
                          static_cast<std::uint8_t>(child->IntAttribute("G")),
                          static_cast<std::uint8_t>(child->IntAttribute("B")));
}

}  // namespace label_layout_reader
}  // namespace

using namespace label_layout_reader;

LayoutReader* LayoutReader::getInstance()
{
    static LayoutReader* instance = new LayoutReader();
    return instance;
}

Ref* LayoutReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> LayoutReader::createOptionsWithFlatBuffers(
    const XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const bool scale9 = S::flag(element, "Scale9Enable");
    const XMLElement* sizeElement = element->FirstChildElement("Size");
    const csb::FloatSize scale9Size = scale9 && sizeElement
                                          ? csb::FloatSize(sizeElement->FloatAttribute("X"), sizeElement->FloatAttribute("Y"))
                                          : csb::FloatSize(0, 0);
    const csb::CapInsets insets(element->FloatAttribute("Scale9OriginX"), element->FloatAttribute("Scale9OriginY"),
                                element->FloatAttribute("Scale9Width"), element->FloatAttribute("Scale9Height"));
    const XMLElement* vectorElement = element->FirstChildElement("ColorVector");
    const csb::FloatPair vector(vectorElement ? vectorElement->FloatAttribute("ScaleX") : 0.0f,
                                vectorElement ? vectorElement->FloatAttribute("ScaleY") : -0.5f);
    const csb::ByteColor single = colorChild(element, "SingleColor"), first = colorChild(element, "FirstColor"),
                         end = colorChild(element, "EndColor");
    const auto image = S::writeResource(element, "FileData", *builder, true);
    const auto options = csb::CreateLayoutOptionsTable(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(common.o), image, S::flag(element, "ClipAble"), &single,
        &first, &end, element->IntAttribute("ComboBoxIndex"),
        static_cast<std::uint8_t>(element->IntAttribute("BackColorAlpha", 255)), &vector, &insets, &scale9Size,
        scale9);
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void LayoutReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* layout = dynamic_cast<ui::Layout*>(node);
    if (layout == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::LayoutOptionsTable>(options);
    applyBackground(layout, o);
    // 9. The layout's own colour and opacity; 10. the common options; 11. the size.
    const csb::WidgetOptions* common = o.widgetOptions();
    if (common != nullptr) {
        if (common->color()) layout->setColor(color3Of(common->color()));
        layout->setOpacity(common->alpha());
    }
    applyWidgetOptions(layout, common);
    applySize(layout, o);
}

Node* LayoutReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::Layout* layout = ui::Layout::create();
    setPropsWithFlatBuffers(layout, options);
    return layout;
}

bool LayoutReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::LayoutOptionsTable>(verifier, options);
}

}  // namespace engine::studio
