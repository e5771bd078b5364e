#include "studio/SliderReader.h"

#include <tinyxml2.h>

#include "studio/CsbReaderSupport.h"
#include "ui/Slider.h"

namespace engine::studio {

namespace {
namespace label_slider_reader {

using Loader = void (ui::Slider::*)(const std::string&, ui::TextureResType);

/// Step 1: bar, ball (normal, pressed, disabled) and progress bar, each by its resource type; a
/// frame name goes to the slider as given.
void applyImages(ui::Slider* slider, const csb::SliderOptions& o)
{
    const std::pair<const csb::ResourceRefTable*, Loader> images[] = {
        {o.barFileNameData(), &ui::Slider::loadBarTexture},
        {o.ballNormalData(), &ui::Slider::loadSlidBallTextureNormal},
        {o.ballPressedData(), &ui::Slider::loadSlidBallTexturePressed},
        {o.ballDisabledData(), &ui::Slider::loadSlidBallTextureDisabled},
        {o.progressBarData(), &ui::Slider::loadProgressBarTexture},
    };
    for (const auto& [resource, loader] : images) {
        CsbReaderSupport::passImage(resource, "slider image",
                                    [slider, loader = loader](const std::string& n, ui::TextureResType t) { (slider->*loader)(n, t); });
    }
}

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
    options.add_percent(element->IntAttribute("PercentInfo", 0));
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
    slider->setEnabled(o.displaystate());
    applyWidgetOptions(slider, o.widgetOptions());
    slider->setPercent(o.percent());
}

Node* SliderReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::Slider* slider = ui::Slider::create();
    setPropsWithFlatBuffers(slider, options);
    return slider;
}

bool SliderReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::SliderOptions>(verifier, options);
}

}  // namespace engine::studio
