/*
 * Applies the common fields of a layout file's WidgetOptions table to a widget, and holds font
 * sizes to a usable range. createNodeWithFlatBuffers makes a plain widget and hands it to
 * setPropsWithFlatBuffers, which sets the size mode before the size, then tags, name and look, and
 * the layout component last. Widget readers reach the same path through applyWidgetOptions. One
 * shared reader object serves these calls, and this path keeps no state in it.
 */
#include "studio/WidgetReader.h"

#include "base/Log.h"
#include "renderer/FontDefinition.h"

#include "studio/ComExtensionData.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"
#include "ui/Widget.h"

namespace engine::studio {

namespace {
namespace label_widget_reader {

/// Step 3: the size mode passes through the file's ignore-size flag and ends following the
/// widget's own size with the layout component in use.
void applySizeMode(ui::Widget* widget, bool ignoreSize)
{
    widget->setUnifySizeEnabled(true);
    widget->ignoreContentAdaptWithSize(ignoreSize);
    widget->setUnifySizeEnabled(false);
    widget->setLayoutComponentEnabled(true);
    // The ignore mode ends false whatever the file says; its flag acts only in the call made while
    // unify-size is on.
    widget->ignoreContentAdaptWithSize(false);
}

/// Steps 10-18: the transform, colour and flips, each applied even at its default.
void applyLook(ui::Widget* widget, const csb::WidgetOptions& o)
{
    // Position, scale, skew, colour and anchor are null when the table lacks them, and the widget
    // then keeps its current value. Plain numbers and switches have a default and are set
    // regardless.
    if (o.position()) widget->setPosition(Vec2(o.position()->x(), o.position()->y()));
    if (o.scale()) {
        widget->setScaleX(o.scale()->x());
        widget->setScaleY(o.scale()->y());
    }
    if (o.rotationSkew()) {
        widget->setRotationSkewX(o.rotationSkew()->x());
        widget->setRotationSkewY(o.rotationSkew()->y());
    }
    widget->setVisible(o.visible());
    widget->setLocalZOrder(o.zOrder());
    if (o.color()) widget->setColor(Color3B(o.color()->r(), o.color()->g(), o.color()->b()));
    widget->setOpacity(o.alpha());
    if (o.anchorPoint()) widget->setAnchorPoint(Vec2(o.anchorPoint()->x(), o.anchorPoint()->y()));
    widget->setFlippedX(o.flipX());
    widget->setFlippedY(o.flipY());
}

}  // namespace label_widget_reader
}  // namespace

using namespace label_widget_reader;

WidgetReader* WidgetReader::getInstance()
{
    static WidgetReader* instance = new WidgetReader();
    return instance;
}

Ref* WidgetReader::createInstance() { return getInstance(); }

float WidgetReader::layoutFontSize(float size)
{
    const float most = float(kMaxTextFontSize);
    // NaN fails both comparisons here and is not below 0 either, so it gives the upper limit, as
    // infinity does; -3 gives 0.
    if (size >= 0.0f && size <= most) return size;
    const float cut = size < 0.0f ? 0.0f : most;
    log("WidgetReader: the layout's font size %g is cut to %g", double(size), double(cut));
    return cut;
}

flatbuffers::Offset<flatbuffers::Table> WidgetReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    return flatbuffers::Offset<flatbuffers::Table>(NodeReader::writeNodeOptions(element, *builder, true).o);
}

void WidgetReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* widget = dynamic_cast<ui::Widget*>(node);
    if (widget == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::WidgetOptions>(options);
    // 1-2. Cascading, and the anchor through (0, 0) before the file's own.
    widget->setCascadeColorEnabled(true);
    widget->setCascadeOpacityEnabled(true);
    // Remains the anchor when the table has none, since applyLook skips an absent one.
    widget->setAnchorPoint(Vec2::ZERO);
    // 3-9. Size mode, size, tags, extension data, touch, name.
    applySizeMode(widget, o.ignoreSize());
    if (o.size()) widget->setContentSize(Size(o.size()->width(), o.size()->height()));
    widget->setTag(o.tag());
    widget->setActionTag(o.actionTag());
    ComExtensionData::attachTo(widget, CsbReaderSupport::str(o.customProperty()), o.actionTag());
    widget->setTouchEnabled(o.touchEnabled());
    widget->setName(CsbReaderSupport::str(o.name()));
    // 10-18. Transform, colour, opacity, anchor and flips.
    applyLook(widget, o);
    // 19. The callback the loader binds; 20. the layout component.
    widget->setCallbackType(CsbReaderSupport::str(o.callBackType()));
    widget->setCallbackName(CsbReaderSupport::str(o.callBackName()));
    NodeReader::setLayoutComponentPropsWithFlatBuffers(widget, options);
}

Node* WidgetReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::Widget* widget = ui::Widget::create();
    // A failed creation needs no check here: the cast of a null node gives null, and the method
    // returns at once.
    setPropsWithFlatBuffers(widget, options);
    return widget;
}

bool WidgetReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::WidgetOptions>(verifier, options);
}

void WidgetReader::applyWidgetOptions(ui::Widget* widget, const csb::WidgetOptions* options)
{
    // The qualified call bypasses virtual dispatch and pins the base version, so a derived reader
    // can call this from its own override without re-entering it.
    WidgetReader::getInstance()->WidgetReader::setPropsWithFlatBuffers(widget, CsbReaderSupport::commonOptions(options));
}

}  // namespace engine::studio
