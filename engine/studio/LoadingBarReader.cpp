/*
 * Fills loading bars from JSON, binary JSON or flatbuffers tables, and writes those tables from
 * editor XML. The three forms share the same image, direction and percent but differ in when
 * values reach the bar: the table and JSON paths set them one after another, while the binary path
 * collects some during a walk over the node and applies them once it is over. Nine-slice settings
 * are read from the two JSON forms only.
 */
#include "studio/LoadingBarReader.h"

#include <tinyxml2.h>

#include <cstring>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "ui/LoadingBar.h"

namespace engine::studio {

namespace {
namespace label_loading_bar_reader {

/// The editor's fill direction text: "Left_To_Right" (or none) fills from the left, any other
/// text from the right.
int progressDirectionOf(const char* text)
{
    // The result is the stored code that setPropsWithFlatBuffers tests against 1. The comparison
    // is exact, so a text in other letter case counts as filling from the right.
    return text == nullptr || std::strcmp(text, "Left_To_Right") == 0 ? 0 : 1;
}

}  // namespace label_loading_bar_reader
}  // namespace

using namespace label_loading_bar_reader;

LoadingBarReader* LoadingBarReader::getInstance()
{
    static LoadingBarReader* instance = new LoadingBarReader();
    return instance;
}

Ref* LoadingBarReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> LoadingBarReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    // The common options and the image are both written before the bar's table, which only stores
    // their offsets.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto image = CsbReaderSupport::writeResource(element, "ImageFileData", *builder, true);
    // An element without "ProgressInfo" is stored as 80 percent, whereas a JSON object without
    // "percent" gives a full bar.
    const auto options = csb::CreateLoadingBarOptions(*builder, flatbuffers::Offset<csb::WidgetOptions>(common.o), image,
                                                      element->IntAttribute("ProgressInfo", 80),
                                                      progressDirectionOf(element->Attribute("ProgressType")));
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void LoadingBarReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* bar = dynamic_cast<ui::LoadingBar*>(node);
    if (bar == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::LoadingBarOptions>(options);
    // 1. The image; 2. the direction (a code other than right fills from the left); 3. the
    // percent; 4. the common options.
    CsbReaderSupport::loadImage(o.textureData(), "loading bar image",
                                [bar](const std::string& n, ui::TextureResType t) { bar->loadTexture(n, t); });
    bar->setDirection(o.direction() == 1 ? ui::LoadingBar::Direction::RIGHT : ui::LoadingBar::Direction::LEFT);
    bar->setPercent(static_cast<float>(o.percent()));
    applyWidgetOptions(bar, o.widgetOptions());
}

Node* LoadingBarReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::LoadingBar* bar = ui::LoadingBar::create();
    // Harmless when create() failed, as the cast in the callee yields null and it returns early.
    setPropsWithFlatBuffers(bar, options);
    return bar;
}

bool LoadingBarReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::LoadingBarOptions>(verifier, options);
}

void LoadingBarReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* bar = dynamic_cast<ui::LoadingBar*>(widget);
    if (bar == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    WidgetReader::setPropsFromJson(bar, options);
    // 1. The image; 2-4. nine-slice switch and insets; 5. size; 6. direction; 7. percent.
    loadJsonImage(options, "textureData", "loading bar image", loaderOf(bar, &ui::LoadingBar::loadTexture));
    // The insets are read only when the nine-slice switch is on; otherwise any inset keys in the
    // object have no effect.
    const bool scale9 = d.getBooleanValue(options, "scale9Enable");
    bar->setScale9Enabled(scale9);
    if (scale9) {
        bar->setCapInsets(capInsetsFromJson(options, 1.0f));
    }
    // Set without testing for the keys, and after the common keys and the image, so this size
    // replaces one that they may have given the bar.
    bar->setContentSize(Size(d.getFloatValue(options, "width"), d.getFloatValue(options, "height")));
    // The 1 is the highest direction code, leaving 0 and 1 as the valid ones.
    bar->setDirection(enumFrom<ui::LoadingBar::Direction>(d.getIntValue(options, "direction"), 1));
    bar->setPercent(static_cast<float>(d.getIntValue(options, "percent", 100)));
    setColorPropsFromJson(bar, options);
}

void LoadingBarReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* bar = dynamic_cast<ui::LoadingBar*>(widget);
    if (bar == nullptr || loader == nullptr || options == nullptr) return;
    // Starts from the bar's own value because the percent is written back after the walk in any
    // case; without this, a node lacking the key would change the bar.
    int percent = static_cast<int>(bar->getPercent());
    // The four inset keys arrive one by one, while the bar takes a single rectangle, so they are
    // gathered here first.
    Rect insets;
    // Has to come before the walk and be matched by applyBasicProperties after it: the common keys
    // met in between go to the stash and not straight to the bar.
    saveBasicProperties(bar);
    // Switch, image and direction act on the bar as soon as their key is met; insets and percent
    // only fill the locals above.
    walkBinaryProperties(
        bar, loader, *options, kBasicKeys | kColorKeys,
        {{"scale9Enable", [&](const BinaryJsonNode& e) { bar->setScale9Enabled(valueToBool(e.getValue())); }},
         {"textureData", loadImageEntry(loader, "loading bar image", loaderOf(bar, &ui::LoadingBar::loadTexture))},
         {"capInsetsX", storeFloat(insets.origin.x)},
         {"capInsetsY", storeFloat(insets.origin.y)},
         {"capInsetsWidth", storeFloat(insets.size.width)},
         {"capInsetsHeight", storeFloat(insets.size.height)},
         {"direction", [&](const BinaryJsonNode& e) {
              bar->setDirection(enumFrom<ui::LoadingBar::Direction>(valueToInt(e.getValue()), 1));
          }},
         {"percent", storeInt(percent)}});
    // Tested after the walk, so it does not matter whether "scale9Enable" comes before or after
    // the inset keys. If that key is absent, the bar's existing switch decides.
    if (bar->isScale9Enabled()) bar->setCapInsets(insets);
    bar->setPercent(static_cast<float>(percent));
    applyBasicProperties(bar);
}

}  // namespace engine::studio
