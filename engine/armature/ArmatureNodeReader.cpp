/*
 * Carries armature nodes from the editor's XML into a FlatBuffers options table, and from that
 * table into a playing or paused armature. When a layout is loaded, createNodeWithFlatBuffers
 * makes an empty armature, setPropsWithFlatBuffers loads the data file through ArmatureDataManager
 * and initialises the armature by name, and NodeReader then applies the common node options. The
 * steps depend on that order, since the armature is built by a name that the manager must already
 * know.
 */
#include "armature/ArmatureNodeReader.h"

#include <tinyxml2.h>

#include <new>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/ObjectFactory.h"
#include "storage/FileUtils.h"
#include "studio/CSLoader.h"
#include "studio/CsbFile_generated.h"
#include "studio/NodeReader.h"

namespace engine::studio {

namespace {
namespace armature_node_reader {

ArmatureNodeReader* instance = nullptr;

const csb::ArmatureNodeOptionsTable* asOptions(const flatbuffers::Table* options)
{
    // The cast checks nothing, so the caller must pass a table that really holds armature options;
    // verifyOptions is the place where the contents are tested.
    return reinterpret_cast<const csb::ArmatureNodeOptionsTable*>(options);
}

bool isTrue(const tinyxml2::XMLElement* e, const char* name)
{
    const char* text = e->Attribute(name);
    // Only the exact text "True" counts; "true", "1" or a missing attribute gives false.
    return text && std::string(text) == "True";
}

/// The folder of a full path (up to its last "/"), or the whole path without one.
std::string folderOf(const std::string& fullPath)
{
    const std::size_t slash = fullPath.find_last_of('/');
    return slash == std::string::npos ? fullPath : fullPath.substr(0, slash);
}

}  // namespace armature_node_reader
}  // namespace

ArmatureNodeReader* ArmatureNodeReader::getInstance()
{
    if (!armature_node_reader::instance) armature_node_reader::instance = new (std::nothrow) ArmatureNodeReader();
    return armature_node_reader::instance;
}

Ref* ArmatureNodeReader::createInstance()
{
    // Hands out the shared reader, so each request through the registry gets the same object.
    return getInstance();
}

void registerArmatureReaders()
{
    CSLoader::registerReaderClass("ArmatureNodeReader", &ArmatureNodeReader::createInstance);
}

std::string ArmatureNodeReader::getArmatureNameFromPath(const std::string& path)
{
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t start = separator == std::string::npos ? 0 : separator + 1;
    std::size_t dot = path.find_last_of('.');
    // A dot before the file name belongs to a folder: for "a.b/hero" the name starts at 4 and the
    // dot is at 1, so the result is "hero". Only the last extension is cut, so "x/knight.v2.json"
    // gives "knight.v2".
    if (dot == std::string::npos || dot < start) dot = path.size();
    return path.substr(start, dot - start);
}

flatbuffers::Offset<flatbuffers::Table> ArmatureNodeReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    using namespace armature_node_reader;
    // FlatBuffers does not allow one table to be built inside another, so the node options and the
    // file table are finished before the table that refers to them is begun.
    const auto nodeOptions = NodeReader::getInstance()->createOptionsWithFlatBuffers(element, builder);
    const tinyxml2::XMLElement* file = element->FirstChildElement("FileData");
    const char* path = file ? file->Attribute("Path") : nullptr;
    const char* animation = element->Attribute("CurrentAnimationName");
    const auto fileData = csb::CreateArmatureFileTableDirect(*builder, 0, path ? path : "");
    // NodeReader returns an untyped offset; the same raw value is wrapped again as the type that
    // the field expects. Missing attributes are written as empty strings.
    const auto options = csb::CreateArmatureNodeOptionsTableDirect(
        *builder, flatbuffers::Offset<csb::WidgetOptions>(nodeOptions.o), fileData, isTrue(element, "IsLoop"),
        isTrue(element, "IsAutoPlay"), animation ? animation : "");
    return flatbuffers::Offset<flatbuffers::Table>(options.o);
}

void ArmatureNodeReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* table)
{
    // Applies the armature's own options only; the common node options are left to
    // createNodeWithFlatBuffers.
    auto* armature = dynamic_cast<Armature*>(node);
    if (!armature || !table) return;
    const csb::ArmatureNodeOptionsTable* options = armature_node_reader::asOptions(table);
    // Both the file table and its path are optional in the buffer and read as null when absent.
    const std::string path = options->fileData() && options->fileData()->path() ? options->fileData()->path()->str() : "";
    FileUtils* files = FileUtils::getInstance();
    if (path.empty() || !files->isFileExist(path)) return;
    const std::string fullPath = files->fullPathForFilename(path);
    const std::string folder = armature_node_reader::folderOf(fullPath);
    const auto& searchPaths = files->getSearchPaths();
    bool present = false;
    for (const std::string& searchPath : searchPaths) {
        // Both spellings of the folder are compared, so that several nodes from one folder do not
        // add it to the search paths repeatedly.
        if (searchPath == folder || searchPath == folder + "/") present = true;
    }
    if (!present) files->addSearchPath(folder);
    // Must come before init, which receives just a name and no file. For "x/hero.json" that name
    // is "hero".
    ArmatureDataManager::getInstance()->addArmatureFileInfo(fullPath);
    armature->init(getArmatureNameFromPath(path));
    const std::string movement = options->currentAnimationName() ? options->currentAnimationName()->str() : "";
    if (options->isAutoPlay()) {
        // 1 or 0 overrides the movement's own loop setting, whereas -1 below keeps it.
        armature->getAnimation()->play(movement, -1, options->isLoop() ? 1 : 0);
    } else {
        // The movement has to be started even for a paused node, because gotoAndPause works on the
        // current movement. It then holds frame 0.
        armature->getAnimation()->play(movement, -1, -1);
        armature->getAnimation()->gotoAndPause(0);
    }
}

Node* ArmatureNodeReader::createNodeWithFlatBuffers(const flatbuffers::Table* table)
{
    Armature* armature = Armature::create();
    // Without a table the caller still gets an armature, with no data loaded into it.
    if (!armature || !table) return armature;
    setPropsWithFlatBuffers(armature, table);
    const auto* options = armature_node_reader::asOptions(table);
    // The stored WidgetOptions table is passed on as the generic table type that NodeReader takes,
    // undoing the wrapping done when it was written.
    NodeReader::getInstance()->setPropsWithFlatBuffers(armature, reinterpret_cast<const flatbuffers::Table*>(options->nodeOptions()));
    return armature;
}

bool ArmatureNodeReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    // The null test comes first because Verify is called through the pointer.
    return options != nullptr && armature_node_reader::asOptions(options)->Verify(verifier);
}

}  // namespace engine::studio
