/*
 * Fills check boxes from three stored forms, a FlatBuffers table, a JSON object and a binary JSON
 * node, and writes the table from editor XML. The table path applies images, states and then the
 * common options; the two older forms share one list of image keys and setters and leave the
 * states alone. Each path ignores a node that is not a check box. The reader keeps no data between
 * calls, so the single instance serves every box.
 */
#include "studio/CheckBoxReader.h"

#include <tinyxml2.h>

#include "studio/BinaryJsonLoader.h"
#include "studio/CsbReaderSupport.h"
#include "ui/CheckBox.h"

namespace engine::studio {

namespace {
namespace label_check_box_reader {

using Loader = void (ui::AbstractCheckButton::*)(const std::string&, ui::TextureResType);

/// Step 1: the five images in file order, each by its resource type; a frame name goes to the
/// check box as given.
void applyImages(ui::CheckBox* box, const csb::CheckBoxOptions& o)
{
    // Pairs each table field with its setter, so one loop serves all five. The order matches
    // kCheckBoxImages below; a new image has to be added to both lists.
    const std::pair<const csb::ResourceRefTable*, Loader> images[] = {
        {o.backGroundBoxData(), &ui::AbstractCheckButton::loadTextureBackGround},
        {o.backGroundBoxSelectedData(), &ui::AbstractCheckButton::loadTextureBackGroundSelected},
        {o.frontCrossData(), &ui::AbstractCheckButton::loadTextureFrontCross},
        {o.backGroundBoxDisabledData(), &ui::AbstractCheckButton::loadTextureBackGroundDisabled},
        {o.frontCrossDisabledData(), &ui::AbstractCheckButton::loadTextureFrontCrossDisabled},
    };
    for (const auto& [resource, loader] : images) {
        // The init capture `loader = loader` is needed because C++17 does not let a lambda capture
        // a structured binding directly.
        CsbReaderSupport::passImage(resource, "check box image",
                                    [box, loader = loader](const std::string& n, ui::TextureResType t) { (box->*loader)(n, t); });
    }
}

/// The five images of the older forms, in their load order: key and setter.
struct CheckBoxImage {
    // The same key serves both older forms: setPropsFromJson looks it up in the object, and
    // setPropsFromBinary hands it to the property walk.
    const char* key;
    void (ui::AbstractCheckButton::*load)(const std::string&, ui::TextureResType);
};
const CheckBoxImage kCheckBoxImages[] = {
    {"backGroundBoxData", &ui::AbstractCheckButton::loadTextureBackGround},
    {"backGroundBoxSelectedData", &ui::AbstractCheckButton::loadTextureBackGroundSelected},
    {"frontCrossData", &ui::AbstractCheckButton::loadTextureFrontCross},
    {"backGroundBoxDisabledData", &ui::AbstractCheckButton::loadTextureBackGroundDisabled},
    {"frontCrossDisabledData", &ui::AbstractCheckButton::loadTextureFrontCrossDisabled},
};

}  // namespace label_check_box_reader
}  // namespace

using namespace label_check_box_reader;

CheckBoxReader* CheckBoxReader::getInstance()
{
    static CheckBoxReader* instance = new CheckBoxReader();
    return instance;
}

Ref* CheckBoxReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> CheckBoxReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using S = CsbReaderSupport;
    auto& b = *builder;
    // The common options and all resources have to be written before the CheckBoxOptionsBuilder
    // starts, because FlatBuffers does not allow one table to be built inside another. Only their
    // offsets go into the table afterwards.
    const auto common = WidgetReader::createOptionsWithFlatBuffers(element, builder);
    const auto normalBack = S::writeResource(element, "NormalBackFileData", b, true);
    const auto pressedBack = S::writeResource(element, "PressedBackFileData", b, true);
    const auto normalNode = S::writeResource(element, "NodeNormalFileData", b, true);
    const auto disabledBack = S::writeResource(element, "DisableBackFileData", b, true);
    const auto disabledNode = S::writeResource(element, "NodeDisableFileData", b, true);
    // A converted box without "CheckedState" starts unselected (the table's own default is true).
    csb::CheckBoxOptionsBuilder options(b);
    options.add_widgetOptions(flatbuffers::Offset<csb::WidgetOptions>(common.o));
    options.add_backGroundBoxData(normalBack);
    options.add_backGroundBoxSelectedData(pressedBack);
    options.add_frontCrossData(normalNode);
    options.add_backGroundBoxDisabledData(disabledBack);
    options.add_frontCrossDisabledData(disabledNode);
    options.add_selectedState(S::flag(element, "CheckedState"));
    // Without a "DisplayState" attribute the box is written as enabled, whereas a missing
    // "CheckedState" is written as unselected.
    options.add_displaystate(S::flag(element, "DisplayState", true));
    // Only the type of the offset changes here; the number still points to the finished check box
    // table.
    return flatbuffers::Offset<flatbuffers::Table>(options.Finish().o);
}

void CheckBoxReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    auto* box = dynamic_cast<ui::CheckBox*>(node);
    if (box == nullptr || options == nullptr) return;
    // The cast relies on the caller passing a table of this reader's kind; verifyOptions is the
    // check for that.
    const auto& o = *CsbReaderSupport::as<csb::CheckBoxOptions>(options);
    applyImages(box, o);
    // 2. Selected state; 3. display state; 4. the common options. No size of its own.
    box->setSelected(o.selectedState());
    box->setBright(o.displaystate());
    // One stored flag drives both the look and the response to touch: false gives a dimmed box
    // that is also disabled.
    box->setEnabled(o.displaystate());
    applyWidgetOptions(box, o.widgetOptions());
}

Node* CheckBoxReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    ui::CheckBox* box = ui::CheckBox::create();
    // Also covers a failed create: the cast of a null box gives null, nothing is applied, and null
    // is returned.
    setPropsWithFlatBuffers(box, options);
    return box;
}

bool CheckBoxReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::CheckBoxOptions>(verifier, options);
}

void CheckBoxReader::setPropsFromJson(ui::Widget* widget, const rapidjson::Value& options)
{
    auto* box = dynamic_cast<ui::CheckBox*>(widget);
    if (box == nullptr) return;
    // The base class reads the common keys first; the colour keys wait until the images are
    // loaded.
    WidgetReader::setPropsFromJson(box, options);
    // Walks the whole list, so an image added to kCheckBoxImages is read here without further
    // change.
    for (const CheckBoxImage& image : kCheckBoxImages) {
        loadJsonImage(options, image.key, "check box image", loaderOf(box, image.load));
    }
    setColorPropsFromJson(box, options);
}

void CheckBoxReader::setPropsFromBinary(ui::Widget* widget, BinaryJsonLoader* loader, BinaryJsonNode* options)
{
    auto* box = dynamic_cast<ui::CheckBox*>(widget);
    if (box == nullptr || loader == nullptr || options == nullptr) return;
    // Builds the walk's entry for one image: its key and the action to run when that key turns up.
    // The index must stay within kCheckBoxImages, as nothing checks it.
    auto image = [&](int i) {
        const CheckBoxImage& entry = kCheckBoxImages[i];
        return BinaryKey{entry.key, loadImageEntry(loader, "check box image", loaderOf(box, entry.load))};
    };
    // Opens a bracket that applyBasicProperties closes: common values met during the walk are held
    // back and applied together at the end, so the order of keys in the file does not matter to
    // them.
    saveBasicProperties(box);
    // The images are listed by hand, so a sixth entry in kCheckBoxImages would also need image(5)
    // here.
    walkBinaryProperties(box, loader, *options, kBasicKeys | kColorKeys,
                         {image(0), image(1), image(2), image(3), image(4)});
    applyBasicProperties(box);
}

}  // namespace engine::studio
