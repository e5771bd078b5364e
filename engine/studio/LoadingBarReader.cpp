#include "studio/LoadingBarReader.h"

#include <tinyxml2.h>

#include <cstring>

#include "studio/CsbReaderSupport.h"
#include "ui/LoadingBar.h"

namespace engine::studio {

namespace {
namespace label_loading_bar_reader {

/// The editor's fill direction text: "Left_To_Right" (or none) fills from the left, any other
/// text from the right.
int progressDirectionOf(const char* text)
{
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
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto image = CsbReaderSupport::writeResource(element, "ImageFileData", *builder, true);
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
    setPropsWithFlatBuffers(bar, options);
    return bar;
}

bool LoadingBarReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::LoadingBarOptions>(verifier, options);
}

}  // namespace engine::studio
