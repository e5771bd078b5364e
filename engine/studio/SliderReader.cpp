/*
 * Converts sliders from editor XML into a FlatBuffers table, and fills a live ui::Slider from such
 * a table, a JSON object or a binary JSON node. Images are loaded through pointers to the slider's
 * load methods, paired with their resources or keys in small arrays. The JSON and binary paths
 * share kSliderImages but differ in timing: JSON looks up keys in a fixed order, whereas the
 * binary path handles entries as its walk meets them and finishes values such as percent and
 * length afterwards.
 */
#include "studio/SliderReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "studio/DictionaryHelper.h"
#include "ui/Slider.h"

namespace engine::studio {

namespace {
namespace label_slider_reader {

using Loader = void (ui::Slider::*)(const std::string&, ui::TextureResType);

/// Step 1: bar, ball (normal, pressed, disabled) and progress bar, each by its resource type; a
/// frame name goes to the slider as given.
void applyImages(ui::Slider* slider, const csb::SliderOptions& o)
{
    // Pairing each resource with a member function pointer lets one loop handle all five images,
    // loaded in the order listed.
    const std::pair<const csb::ResourceRefTable*, Loader> images[] = {
        {o.barFileNameData(), &ui::Slider::loadBarTexture},
        {o.ballNormalData(), &ui::Slider::loadSlidBallTextureNormal},
        {o.ballPressedData(), &ui::Slider::loadSlidBallTexturePressed},
        {o.ballDisabledData(), &ui::Slider::loadSlidBallTextureDisabled},
        {o.progressBarData(), &ui::Slider::loadProgressBarTexture},
    };
    for (const auto& [resource, loader] : images) {
        // The init-capture copies the loader because C++17 does not let a lambda capture a
        // structured binding directly.
        CsbReaderSupport::passImage(resource, "slider image",
                                    [slider, loader = loader](const std::string& n, ui::TextureResType t) { (slider->*loader)(n, t); });
    }
}

/// The images of the older forms after the bar, in their load order: key and setter.
struct SliderImage {
    const char* key;
    void (ui::Slider::*load)(const std::string&, ui::TextureResType);
};
// The bar is not listed because the JSON path sets the nine-slice width between the bar and these
// images. setPropsFromBinary names the entries by index 0 to 3, so a change in the number of
// entries here has to be repeated there.
const SliderImage kSliderImages[] = {
    {"ballNormalData", &ui::Slider::loadSlidBallTextureNormal},
    {"ballPressedData", &ui::Slider::loadSlidBallTexturePressed},
    {"ballDisabledData", &ui::Slider::loadSlidBallTextureDisabled},
    {"progressBarData", &ui::Slider::loadProgressBarTexture},
};

}  // namespace label_slider_reader
}  // namespace

using namespace label_slider_reader;

SliderReader* SliderReader::getInstance()
{
    static SliderReader* instance = new SliderReader();
    return instance;
}

Ref* SliderReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> SliderReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    auto& b = *builder;
    // The common options and the five resources are finished before SliderOptionsBuilder is opened
    // below, because FlatBuffers forbids creating other tables while one is under construction.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto bar = S::writeResource(element, "BackGroundData", b, true);
    const auto ballNormal = S::writeResource(element, "BallNormalData", b, true);
    const auto ballPressed = S::writeResource(element, "BallPressedData", b, true);
    const auto ballDisabled = S::writeResource(element, "BallDisabledData", b, true);
    const auto progress = S::writeResource(element, "ProgressBarData", b, true);
    // A converted slider without "PercentInfo" starts at 0 (the table's own default is 50).
    csb::SliderOptionsBuilder options(b);
    options.add_widgetOptions(flatbuffers::Offset<csb::WidgetOptions>(common.o));
    options.add_barFileNameData(bar);
    options.add_ballNormalData(ballNormal);
    options.add_ballPressedData(ballPressed);
    options.add_ballDisabledData(ballDisabled);
    options.add_progressBarData(progress);
    // FlatBuffers leaves out a value equal to the table's default. A percent of 50 is therefore
    // not stored and reads back as 50, while 0 is stored explicitly.
    options.add_percent(element->IntAttribute("PercentInfo", 0));
    // An element without the attribute counts as enabled.
    options.add_displaystate(S::flag(element, "DisplayState", true));
    return flatbuffers::Offset<flatbuffers::Table>(options.Finish().o);
}

void SliderReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* slider = dynamic_cast<ui::Slider*>(node);
    if (slider == nullptr || options == nullptr) return;
    const auto& o = *CsbReaderSupport::as<csb::SliderOptions>(options);
    applyImages(slider, o);
    // 2. Display state; 3. the common options; 4. the percent, last.
    slider->setBright(o.displaystate());
    // One stored flag drives both the bright look and the enabled state.
    slider->setEnabled(o.displaystate());
    applyWidgetOptions(slider, o.widgetOptions());
    slider->setPercent(o.percent());
}

Node* SliderReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::Slider* slider = ui::Slider::create();
    // A failed creation needs no test here: a null slider is ignored, then returned as null.
    setPropsWithFlatBuffers(slider, options);
    return slider;
}

bool SliderReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::SliderOptions>(verifier, options);
}

void SliderReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* slider = dynamic_cast<ui::Slider*>(widget);
    if (slider == nullptr) return;
    const DictionaryHelper& d = *DictionaryHelper::getInstance();
    // Named with its class so that the base version runs; an unqualified call would come back to
    // this override.
    WidgetReader::setPropsFromJson(slider, options);
    // 1-3. Nine-slice switch, percent and the bar length.
    const bool scale9 = d.getBooleanValue(options, "scale9Enable");
    slider->setScale9Enabled(scale9);
    slider->setPercent(d.getIntValue(options, "percent"));
    // The length is used only when nine-slice is on; otherwise it is read and ignored.
    const float length = d.getFloatValue(options, "length", 290.0f);
    // 4. The bar, whose length sets the width of a nine-slice slider; 5-8. the other images.
    loadJsonImage(options, "barFileNameData", "slider image", loaderOf(slider, &ui::Slider::loadBarTexture));
    // The height is read back after the bar has been loaded, so only the width is replaced. With
    // the default length, a slider 20 high becomes 290 by 20.
    if (scale9) slider->setContentSize(Size(length, slider->getContentSize().height));
    for (const SliderImage& image : kSliderImages) {
        loadJsonImage(options, image.key, "slider image", loaderOf(slider, image.load));
    }
    setColorPropsFromJson(slider, options);
}

void SliderReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* slider = dynamic_cast<ui::Slider*>(widget);
    if (slider == nullptr || loader == nullptr || options == nullptr) return;
    // Starts from the slider's present value, so a node without a "percent" entry leaves it as it
    // was. The length starts at 0 instead, not at the 290 of the JSON form.
    int percent = slider->getPercent();
    float length = 0;
    // Builds the walk's entry for one image: the key together with a handler that loads the image
    // into this slider through the given method.
    auto image = [&](const char* key, void (ui::Slider::*load)(const std::string&, ui::TextureResType)) {
        return BinaryKey{key, loadImageEntry(loader, "slider image", loaderOf(slider, load))};
    };
    // Opens a pair with applyBasicProperties at the end: common values met during the walk are
    // held back and applied once it is over.
    saveBasicProperties(slider);
    walkBinaryProperties(
        slider, loader, *options, kBasicKeys | kColorKeys,
        {{"scale9Enable", [&](const BinaryJsonNode& e) { slider->setScale9Enabled(valueToBool(e.getValue())); }},
         {"percent", storeInt(percent)},
         {"length", storeFloat(length)},
         image("barFileNameData", &ui::Slider::loadBarTexture),
         image(kSliderImages[0].key, kSliderImages[0].load),
         image(kSliderImages[1].key, kSliderImages[1].load),
         image(kSliderImages[2].key, kSliderImages[2].load),
         image(kSliderImages[3].key, kSliderImages[3].load)});
    // Whether nine-slice is on is known for certain only after the walk, as its entry may come
    // after "length". The switch is read back from the slider, so a setting made earlier also
    // counts when the entry is absent.
    if (slider->isScale9Enabled()) slider->setContentSize(Size(length, slider->getContentSize().height));
    slider->setPercent(percent);
    applyBasicProperties(slider);
}

}  // namespace engine::studio
