#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include <rapidjson/fwd.h>

#include "base/ObjectFactory.h"
#include "base/Vector.h"

namespace engine {
class Component;
class Node;
class Ref;
}  // namespace engine

namespace engine::ui {
class Widget;
}

namespace engine::studio {

namespace csb {
struct NodeTreeTable;
}
namespace timeline {
class ActionTimeline;
}
class NodeReaderProtocol;

/// Turns layout files (.csb) into node trees: sprite sheets first, then every node made by the
/// reader registered under its class name followed by "Reader", each widget's named callback
/// bound to the current callback handler, nested layout files built in place. The older JSON
/// layout files ("json", "ExportJson") are built by node loaders keyed by node type
/// (CSLoaderJson.cpp).
class CSLoader {
public:
    /// Receives every node built below the root, after it is attached to its parent.
    using NodeCallback = std::function<void(Ref* node)>;

    /// The single loader, created on first use.
    static CSLoader* getInstance();
    /// Deletes the loader (its handler stack is released).
    static void destroyInstance();

    /// The root of the layout file, autoreleased: ".csb" files and JSON layout files ("json",
    /// "ExportJson"); null for another extension, a missing file, a malformed buffer or text
    /// (logged) or a root without a reader.
    static Node* createNode(const std::string& filename);
    /// The same, calling `callback` with every node below the root.
    static Node* createNode(const std::string& filename, const NodeCallback& callback);
    /// A new autoreleased clone of the file's timeline, not yet running: ".csb" files (null when
    /// missing or malformed) and JSON layout files ("json", "ExportJson"; an empty timeline when
    /// unreadable);
    /// null for any other extension.
    static timeline::ActionTimeline* createTimeline(const std::string& filename);
    /// Registers a reader's instance function under `className` (the first registration wins).
    static void registerReaderClass(const std::string& className,
                                    const ObjectFactory::InstanceFunc& instanceFunction);
    /// "Panel" -> "Layout", "TextArea"/"Label" -> "Text", "TextButton" -> "Button",
    /// "LabelAtlas" -> "TextAtlas", "LabelBMFont" -> "TextBMFont"; others unchanged.
    static std::string mapLegacyClassName(const std::string& className);

    /// The reader of a node class: the loader's own for "ProjectNode" and "SimpleAudio",
    /// otherwise the one registered under the (legacy-mapped) class name + "Reader"; null when
    /// there is none.
    static NodeReaderProtocol* readerForClass(const std::string& className);

    /// Loads one file and closes it on the handler stack; null on failure.
    Node* createNodeFromCsbFile(const std::string& filename, const NodeCallback& callback = nullptr);
    /// Builds a tree from a buffer already read and closes it on the handler stack; null when
    /// the buffer is empty or malformed. `filename` names the buffer in messages and guards
    /// against a file nesting itself.
    Node* createNodeFromCsbData(const std::uint8_t* bytes, std::size_t size,
                                const NodeCallback& callback, const std::string& filename = "");
    /// Installs the callable the handler gives for (name, type) on `widget`; whether one was
    /// installed. Types are "Click", "Touch" and "Event", compared exactly.
    bool bindCallback(const std::string& callbackName, const std::string& callbackType,
                      Node* widget, Node* handler);

    /// The handlers of the files being built, innermost last.
    const Vector<Node*>& getHandlerStack() const { return _handlerStack; }
    /// The innermost handler, or null.
    Node* getCurrentHandler() const { return _handlerStack.back(); }
    /// Most nodes one load may build, nested files included (CsbLimits::kMaxNodes by default);
    /// a file with more gives null.
    void setNodeLimit(unsigned limit) { _nodeLimit = limit; }

    // ---- JSON layout files ------------------------------------------------------------------
    /// Records the file's folder (when JSON paths are recorded), then loadJsonFile. The root,
    /// autoreleased; null for a missing file, text that does not parse, a file that includes
    /// itself or nests too deeply (each logged once) or a tree without root.
    Node* createNodeFromJsonFile(const std::string& filename);
    /// Reads the file as text, builds its tree and has the timeline cache read the same text
    /// under `filename`. The root, or null.
    Node* loadJsonFile(const std::string& filename);
    /// Parses a JSON layout document: its "engineVersion", its sprite sheets ("textures" with
    /// "texturesPng", under the recorded folder) and its "nodeTree". The root, or null.
    Node* loadJsonContent(const std::string& text);
    /// One node of "classname" with its "options", components and children; null when the type
    /// has no loader, the loader gives nothing, or the node lies too deep.
    Node* buildNodeFromJson(const rapidjson::Value& value);
    /// One component of "componentType"; null when the type has no loader.
    Component* buildComponentFromJson(const rapidjson::Value& value);
    /// The common node properties of an options object (position, scale, rotation, skews,
    /// anchor, size, z-order, visibility, opacity, colour, tag, action tag).
    void applyJsonNodeProperties(Node* node, const rapidjson::Value& options);
    /// Whether the class registry makes a widget for `className`.
    static bool isWidget(const std::string& className);
    /// The reader name for a widget by its class; empty for null.
    static std::string getWidgetReaderClassName(ui::Widget* widget);
    /// Whether createNodeFromJsonFile records the file's folder (true by default); when off,
    /// the folder is empty.
    void setRecordJsonPath(bool record) { _recordJsonPath = record; }
    bool isRecordJsonPath() const { return _recordJsonPath; }
    /// The folder of the JSON file read last ("" when none or when not recorded).
    const std::string& getJsonPath() const { return _jsonPath; }
    /// The "engineVersion" of the JSON file read last.
    const std::string& getFileVersion() const { return _fileVersion; }

    // The node loaders of JSON layouts: each takes a node's "options" object and gives a new
    // autoreleased node, or null.
    Node* loadJsonPlainNode(const rapidjson::Value& options);
    Node* loadJsonSubGraph(const rapidjson::Value& options);
    Node* loadJsonSprite(const rapidjson::Value& options);
    Node* loadJsonParticle(const rapidjson::Value& options);
    Node* loadJsonTmxMap(const rapidjson::Value& options);
    Node* loadJsonWidget(const rapidjson::Value& options);
    /// The component loader of "ComAudio": a new autoreleased audio component.
    Component* loadJsonComAudio(const rapidjson::Value& options);

private:
    using JsonNodeLoader = Node* (CSLoader::*)(const rapidjson::Value& options);
    using JsonComponentLoader = Component* (CSLoader::*)(const rapidjson::Value& options);
    struct BuildContext;

    CSLoader();
    Node* loadCsbData(const std::uint8_t* bytes, std::size_t size, const NodeCallback& callback,
                      const std::string& filename);
    void closeFile(Node* root, std::size_t handlersBefore);
    Node* buildNodeFromFlatBuffers(const csb::NodeTreeTable* nodeTree, const NodeCallback& callback);
    Node* buildProjectNode(const csb::NodeTreeTable* nodeTree, const NodeCallback& callback);
    Node* buildReaderNode(const csb::NodeTreeTable* nodeTree);
    Node* buildAudioNode(const csb::NodeTreeTable* nodeTree);
    Node* buildNestedFile(const std::string& fileName, const NodeCallback& callback,
                          timeline::ActionTimeline** timelineOut);
    void addChildren(Node* node, const csb::NodeTreeTable* nodeTree, const NodeCallback& callback);
    static void attachChild(Node* parent, Node* child);
    bool isFileOpen(const std::string& fullPath) const;
    bool mayOpenFile(const std::string& fullPath, const std::string& label);
    void initJsonLoaders();
    Node* buildTreeFromJson(const rapidjson::Value& document);
    void loadJsonSpriteSheets(const rapidjson::Value& document);
    void addJsonChildren(Node* node, const rapidjson::Value& value);
    void attachJsonChild(Node* node, Node* child);

    Vector<Node*> _handlerStack;
    std::vector<std::string> _openFiles;
    BuildContext* _context = nullptr;
    unsigned _nodesBuilt = 0;
    unsigned _nodeLimit;
    std::unordered_map<std::string, JsonNodeLoader> _jsonLoaders;
    std::unordered_map<std::string, JsonComponentLoader> _componentLoaders;
    bool _recordJsonPath = true;
    std::string _jsonPath;
    std::string _fileVersion;
    int _jsonDepth = 0;
};

}  // namespace engine::studio
