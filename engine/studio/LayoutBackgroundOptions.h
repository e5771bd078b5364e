#pragma once

#include "studio/CsbReaderSupport.h"
#include "ui/Layout.h"

namespace tinyxml2 {
class XMLElement;
}

namespace engine::studio {

/// The background fields that the layout-like tables (scroll views, list views) share with the
/// layout's table, in their common order: clipping, colours, colour type and opacity, gradient
/// vector, cap insets, nine-slice size and switch, background image.
struct LayoutBackgroundOptions {
    flatbuffers::Offset<csb::ResourceRefTable> image;
    bool clipEnabled = false;
    csb::ByteColor single, first, end;
    int colorType = 0;
    std::uint8_t opacity = 255;
    csb::FloatPair vector{0.0f, -0.5f};
    csb::CapInsets capInsets{0, 0, 0, 0};
    csb::FloatSize scale9Size{0, 0};
    bool scale9Enabled = false;

    /// Reads the editor XML forms of the background fields ("ClipAble", "ComboBoxIndex",
    /// "BackColorAlpha", "Scale9…", "SingleColor", "FirstColor", "EndColor", "ColorVector",
    /// "FileData") and writes the image reference into `builder`.
    static LayoutBackgroundOptions fromXml(const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder& builder);

    /// Applies a table's background fields to `layout`: clipping, nine-slice switch, vector,
    /// colour type, gradient, solid colour, colour opacity, background image (a missing one is
    /// logged and left out), then the common options' colour and opacity.
    template <typename Table>
    static void apply(ui::Layout* layout, const Table& o)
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
        if (const csb::WidgetOptions* common = o.widgetOptions()) {
            if (common->color()) layout->setColor(color3Of(common->color()));
            layout->setOpacity(common->alpha());
        }
    }

    /// The size step after the common options: a nine-slice background gives the insets and
    /// the nine-slice size, else the common size unless the layout ignores its size.
    template <typename Table>
    static void applySize(ui::Layout* layout, const Table& o)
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

    /// The r, g, b bytes of a stored colour; black when absent.
    static Color3B color3Of(const csb::ByteColor* c) { return c ? Color3B(c->r(), c->g(), c->b()) : Color3B(0, 0, 0); }
};

}  // namespace engine::studio
