#include "studio/GameMapReader.h"

#include <tinyxml2.h>

#include "2d/TMXLayerInfo.h"
#include "2d/TMXMapInfo.h"
#include "2d/TMXTiledMap.h"
#include "2d/TMXTilesetInfo.h"
#include "base/Log.h"
#include "studio/CsbReaderSupport.h"
#include "studio/NodeReader.h"
#include "text/Label.h"

namespace engine::studio {

namespace {
namespace label_game_map_reader {

constexpr std::uint32_t kGidMask = 0x1FFFFFFFu;  // the three flip bits cleared

/// Whether the layer uses a tile of one of the map's tile sets (invisible layers always pass).
bool layerUsesItsTiles(const TMXLayerInfo& layer, const Vector<TMXTilesetInfo*>& tilesets)
{
    if (!layer.visible) return true;
    const auto width = static_cast<std::size_t>(layer.layerSize.width);
    const auto height = static_cast<std::size_t>(layer.layerSize.height);
    for (auto set = tilesets.rbegin(); set != tilesets.rend(); ++set) {
        for (std::size_t i = 0; i < width * height && i < layer.tiles.size(); ++i) {
            const std::uint32_t gid = layer.tiles[i];
            if (gid != 0 && (gid & kGidMask) >= (*set)->firstGid) return true;
        }
    }
    return false;
}

/// The name of the first visible layer that uses no tile of the map; false when all pass.
bool findFailingLayer(TMXMapInfo* info, std::string& layerName)
{
    layerName.clear();
    if (info->getLayers().empty()) return true;
    for (TMXLayerInfo* layer : info->getLayers()) {
        if (!layerUsesItsTiles(*layer, info->getTilesets())) {
            layerName = layer->name;
            return true;
        }
    }
    return false;
}

}  // namespace label_game_map_reader
}  // namespace

using namespace label_game_map_reader;

GameMapReader* GameMapReader::getInstance()
{
    static GameMapReader* instance = new GameMapReader();
    return instance;
}

Ref* GameMapReader::createInstance() { return getInstance(); }

flatbuffers::Offset<flatbuffers::Table> GameMapReader::createOptionsWithFlatBuffers(
    const tinyxml2::XMLElement* element, flatbuffers::FlatBufferBuilder* builder)
{
    const auto common = NodeReader::writeNodeOptions(element, *builder, false);
    const auto file = CsbReaderSupport::writeResource(element, "FileData", *builder, true);
    return flatbuffers::Offset<flatbuffers::Table>(csb::CreateGameMapOptionsTable(*builder, common, file).o);
}

void GameMapReader::setPropsWithFlatBuffers(Node* node, const flatbuffers::Table* options)
{
    if (node == nullptr || options == nullptr) return;
    const auto* table = CsbReaderSupport::as<csb::GameMapOptionsTable>(options);
    NodeReader::getInstance()->setPropsWithFlatBuffers(node, CsbReaderSupport::commonOptions(table->nodeOptions()));
}

Node* GameMapReader::createNodeWithFlatBuffers(const flatbuffers::Table* options)
{
    const auto* table = CsbReaderSupport::as<csb::GameMapOptionsTable>(options);
    // 1. A missing map (or another resource type) gives a plain node.
    const std::string fullPath = CsbReaderSupport::existingFile(table ? table->fileNameData() : nullptr, "tile map");
    TMXMapInfo* info = fullPath.empty() ? nullptr : TMXMapInfo::create(fullPath);
    if (info == nullptr) {
        if (!fullPath.empty()) log("Layout tile map %s cannot be read", fullPath.c_str());
        Node* node = Node::create();
        setPropsWithFlatBuffers(node, options);
        return node;
    }
    // 2-4. A map whose visible layer uses none of its tiles shows an error label instead.
    std::string failingLayer;
    if (findFailingLayer(info, failingLayer)) {
        Node* node = Node::create();
        setPropsWithFlatBuffers(node, options);
        node->setScale(1.0f);
        const std::string message = "Some error of gid are in TMX Layer '" + failingLayer + "'";
        node->addChild(Label::createWithSystemFont(message, "", 12));
        log("Layout tile map %s: %s", fullPath.c_str(), message.c_str());
        return node;
    }
    // 5. The map keeps the size its tiles give it.
    TMXTiledMap* map = TMXTiledMap::create(fullPath);
    if (map == nullptr) return nullptr;
    const Size mapSize = map->getContentSize();
    setPropsWithFlatBuffers(map, options);
    map->setContentSize(mapSize);
    return map;
}

bool GameMapReader::verifyOptions(flatbuffers::Verifier& verifier, const flatbuffers::Table* options) const
{
    return CsbReaderSupport::verifyAs<csb::GameMapOptionsTable>(verifier, options);
}

}  // namespace engine::studio
