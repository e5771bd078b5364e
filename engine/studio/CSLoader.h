#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ObjectFactory.h"
#include "base/Vector.h"

namespace engine {
class Node;
class Ref;
}  // namespace engine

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
/// bound to the current callback handler, nested layout files built in place.
class CSLoader {
public:
    /// Receives every node built below the root, after it is attached to its parent.
    using NodeCallback = std::function<void(Ref* node)>;

    /// The single loader, created on first use.
    static CSLoader* getInstance();
    /// Deletes the loader (its handler stack is released).
    static void destroyInstance();

    /// The root of the layout file, autoreleased; null for another extension than "csb", a
    /// missing file, a malformed buffer (logged) or a root without a reader.
    static Node* createNode(const std::string& filename);
    /// The same, calling `callback` with every node below the root.
    static Node* createNode(const std::string& filename, const NodeCallback& callback);
    /// A new autoreleased clone of the file's timeline, not yet running: ".csb" files (null when
    /// missing or malformed) and JSON layout files (".json"; an empty timeline when unreadable);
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

private:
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
    bool isFileOpen(const std::string& fullPath) const;

    Vector<Node*> _handlerStack;
    std::vector<std::string> _openFiles;
    BuildContext* _context = nullptr;
    unsigned _nodesBuilt = 0;
    unsigned _nodeLimit;
};

}  // namespace engine::studio
