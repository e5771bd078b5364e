/*
 * Builds image views from three sources: an options table, a JSON object and a binary JSON node;
 * it also writes the options table from editor XML. Each loading path sets the image, the
 * nine-slice switch, the size and the insets, but in a different order. The table and JSON paths
 * know their fields by name and apply them in a fixed sequence. The binary path meets its keys one
 * by one, so it collects what depends on other keys and applies that after the walk. A widget of
 * another type is left untouched.
 */
#include "studio/ImageViewReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "ui/ImageView.h"

namespace engine::studio {

namespace {
namespace label_image_view_reader {

/// Step 4: a nine-slice view takes the nine-slice size, then its insets; another the common
/// size again.
void applySize(ui::ImageView* view, const csb::ImageViewOptions& o)
{
    // This runs after the common options so that its size is the last one set. With a common size
    // of 200 by 100 and a nine-slice size of 80 by 40, the view is given 80 by 40 when nine-slice
    // is on and 200 by 100 when it is off.
    if (o.scale9Enabled()) {
        view->setUnifySizeEnabled(false);
        view->ignoreContentAdaptWithSize(false);
        // The size and the insets are optional in the table. An absent one is null and leaves the
        // view's present value in place.
        if (o.scale9Size()) view->setContentSize(Size(o.scale9Size()->width(), o.scale9Size()->height()));
        if (const csb::CapInsets* insets = o.capInsets()) {
            view->setCapInsets(Rect(insets->x(), insets->y(), insets->width(), insets->height()));
        }
    } else if (o.widgetOptions() && o.widgetOptions()->size()) {
        view->setContentSize(Size(o.widgetOptions()->size()->width(), o.widgetOptions()->size()->height()));
    }
}

}  // namespace label_image_view_reader
}  // namespace

using namespace label_image_view_reader;

ImageViewReader* ImageViewReader::getInstance()
{
    static ImageViewReader* instance = new ImageViewReader();
    return instance;
}

Ref* ImageViewReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> ImageViewReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    // The common table and the image reference are finished before the image view table is begun,
    // because a FlatBuffers builder cannot start one table inside another. The insets and size are
    // structs copied into the table, so passing the addresses of locals is fine.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const csb::CapInsets insets = S::capInsets(element);
    const csb::FloatSize scale9Size = S::scale9Size(element);
    const auto image = S::writeResource(element, "FileData", *builder, true);
    const auto options = csb::CreateImageViewOptions(*builder, flatbuffers::Offset<csb::WidgetOptions>(common.o),
                                                     image, &insets, &scale9Size,
                                                     S::flag(element, "Scale9Enable"));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ImageViewReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    // The cast gives null for a null node as well as for another node type, so
    // createNodeWithFlatBuffers can pass on the result of a failed creation unchecked.
    auto* view = dynamic_cast<ui::ImageView*>(node);
    if (view == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::ImageViewOptions>(options);
    // 1. The image; 2. the nine-slice switch; 3. the common options; 4. the size.
    CsbReaderSupport::loadImage(o.fileNameData(), "image view image",
                                [view](const std::string& n, ui::TextureResType t) { view->loadTexture(n, t); });
    view->setScale9Enabled(o.scale9Enabled());
    applyWidgetOptions(view, o.widgetOptions());
    applySize(view, o);
}

Node* ImageViewReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::ImageView* view = ui::ImageView::create();
    setPropsWithFlatBuffers(view, options);
    return view;
}

bool ImageViewReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::ImageViewOptions>(verifier, options);
}

void ImageViewReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* view = dynamic_cast<ui::ImageView*>(widget);
    if (view == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    WidgetReader::setPropsFromJson(view, options);
    // 1. The image; 2. the nine-slice switch; 3-5. its size and insets.
    loadJsonImage(options, "fileNameData", "image", loaderOf(view, &ui::ImageView::loadTexture));
    const bool scale9 = d.getBooleanValue(options, "scale9Enable");
    view->setScale9Enabled(scale9);
    // Without nine-slice these keys are not read at all. With it, each side has its own default: a
    // lone scale9Width of 120 gives 120 by 80.
    if (scale9) {
        view->setContentSize(
            Size(d.getFloatValue(options, "scale9Width", 80.0f), d.getFloatValue(options, "scale9Height", 80.0f)));
        view->setCapInsets(capInsetsFromJson(options, 1.0f));
    }
    setColorPropsFromJson(view, options);
}

void ImageViewReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* view = dynamic_cast<ui::ImageView*>(widget);
    if (view == nullptr || loader == nullptr || options == nullptr) return;
    // The four inset components arrive as separate entries, while the view takes a whole
    // rectangle, so they are gathered here first.
    Rect insets;
    saveBasicProperties(view);
    walkBinaryProperties(
        view, loader, *options, kBasicKeys | kColorKeys,
        {{"scale9Enable", [&](const BinaryJsonNode& e) { view->setScale9Enabled(valueToBool(e.getValue())); }},
         {"fileNameData", loadImageEntry(loader, "image", loaderOf(view, &ui::ImageView::loadTexture))},
         {"scale9Width", [&](const BinaryJsonNode& e) {
              // Each size key replaces one side and keeps the other as it is at that moment, so
              // width and height may come in either order. From 50 by 60, a width of 80 gives 80
              // by 60, and a height of 40 then gives 80 by 40.
              view->setContentSize(Size(valueToFloat(e.getValue()), view->getContentSize().height));
          }},
         {"scale9Height", [&](const BinaryJsonNode& e) {
              view->setContentSize(Size(view->getContentSize().width, valueToFloat(e.getValue())));
          }},
         {"capInsetsX", storeFloat(insets.origin.x)},
         {"capInsetsY", storeFloat(insets.origin.y)},
         {"capInsetsWidth", storeFloat(insets.size.width)},
         {"capInsetsHeight", storeFloat(insets.size.height)}});
    // The switch is tested after the walk because scale9Enable may follow the inset keys in the
    // node.
    if (view->isScale9Enabled()) view->setCapInsets(insets);
    applyBasicProperties(view);
}

}  // namespace engine::studio
