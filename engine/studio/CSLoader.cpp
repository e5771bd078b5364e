/*
 * Builds a node tree from a layout file, choosing by extension between the flatbuffers code here
 * and the JSON loaders. A .csb load passes through createNodeFromCsbData and loadCsbData to
 * buildNodeFromFlatBuffers, which recurses through addChildren and, for project nodes, re-enters
 * createNodeFromCsbData by way of buildNestedFile. Nested loads share the open-file list, node
 * count, build context and handler stack. createNodeFromCsbData sets these up and unwinds them
 * around a buffer, so nested files must enter there. A child that cannot be built is left out with
 * its subtree, while its siblings are still tried.
 */
#include "studio/CSLoader.h"

#include <algorithm>

#include "2d/SpriteFrameCache.h"
#include "base/Data.h"
#include "base/Log.h"
#include "scene/Node.h"
#include "storage/FileUtils.h"
#include "studio/ActionTimeline.h"
#include "studio/ActionTimelineCache.h"
#include "studio/CsbBuffer.h"
#include "studio/CsbFile_generated.h"
#include "studio/ComAudio.h"
#include "studio/ComAudioReader.h"
#include "studio/NodeReader.h"
#include "studio/ProjectNodeReader.h"
#include "studio/StudioModule.h"
#include "studio/Reader3DRegistration.h"
#include "studio/WidgetCallBackHandlerProtocol.h"
#include "ui/ListView.h"
#include "ui/PageView.h"

namespace engine::studio {

/// The buffer being built, for verifying each reader's options table inside it.
struct CSLoader::BuildContext {
    // Borrowed from the caller of createNodeFromCsbData; the buffer must stay alive until that
    // call returns.
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    // The label used in log messages, "(memory)" for a buffer without a name; it is not used to
    // detect a file nesting itself.
    std::string filename;

    bool verify(NodeReaderProtocol* reader, const flatbuffers::Table* options) const
    {
        // A fresh verifier for each call, so the depth and table limits apply to one node's
        // options at a time and are not used up by earlier nodes. It spans the whole buffer, since
        // the options table may refer to data anywhere in it.
        flatbuffers::Verifier verifier(bytes, size, CsbLimits::kMaxDepth, CsbLimits::kMaxTables);
        return reader->verifyOptions(verifier, options);
    }
};

namespace {
namespace label_loader {

// Returns a reference to the pointer itself, so that getInstance can fill it and destroyInstance
// can clear it.
CSLoader*& loaderInstance()
{
    static CSLoader* instance = nullptr;
    return instance;
}

/// The text after the last dot, or the whole name without one.
std::string extensionOf(const std::string& filename)
{
    // "ui/main.csb" gives "csb", and a bare "json" gives "json". Case is kept, so "main.CSB" gives
    // "CSB", which matches none of the extensions compared below.
    const std::size_t dot = filename.rfind('.');
    return dot == std::string::npos ? filename : filename.substr(dot + 1);
}

// An absent flatbuffers string is a null pointer; here it becomes an empty string, which callers
// can compare without a check.
std::string textOf(const flatbuffers::String* text) { return text ? text->str() : std::string(); }

/// The readers this layer offers, registered before every load (the first registration of a
/// name wins, so this never replaces a reader registered by the game).
void registerEngineReaders()
{
    installStudioReaders();
    register3DReaders();
}

/// Sprite sheets listed by a file, each loaded before the first node; a missing one is logged.
void loadSpriteSheets(const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* sheets,
                      const std::string& filename)
{
    if (sheets == nullptr) return;
    for (const flatbuffers::String* sheet : *sheets) {
        // A missing sheet is skipped and does not fail the load; the remaining sheets are still
        // added.
        if (!FileUtils::getInstance()->isFileExist(sheet->str())) {
            log("Layout file %s: sprite sheet %s is missing", filename.c_str(), sheet->str().c_str());
            continue;
        }
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet->str());
    }
}

const flatbuffers::Table* optionsDataOf(const csb::NodeTreeTable* nodeTree)
{
    const csb::OptionsTable* options = nodeTree->options();
    // The table's real type depends on the node's class, so it leaves here as a plain table. It
    // must pass BuildContext::verify with the matching reader before its fields are read. Null
    // means the node has no options.
    return options ? reinterpret_cast<const flatbuffers::Table*>(options->data()) : nullptr;
}

}  // namespace label_loader
}  // namespace

using namespace label_loader;

CSLoader* CSLoader::getInstance()
{
    if (loaderInstance() == nullptr) loaderInstance() = new CSLoader();
    return loaderInstance();
}

void CSLoader::destroyInstance()
{
    delete loaderInstance();
    // Cleared so that the next getInstance builds a new loader and does not return the deleted
    // one.
    loaderInstance() = nullptr;
}

CSLoader::CSLoader() : _nodeLimit(CsbLimits::kMaxNodes)
{
    // The instance pointer is assigned only once this constructor has returned, so nothing called
    // from here may use getInstance: it would start constructing a second loader.
    registerEngineReaders();
    initJsonLoaders();
}

Node* CSLoader::createNode(const std::string& filename) { return createNode(filename, nullptr); }

Node* CSLoader::createNode(const std::string& filename, const NodeCallback& callback)
{
    const std::string extension = extensionOf(filename);
    if (extension == "json" || extension == "ExportJson") return getInstance()->createNodeFromJsonFile(filename);
    if (extension != "csb") return nullptr;
    return getInstance()->createNodeFromCsbFile(filename, callback);
}

timeline::ActionTimeline* CSLoader::createTimeline(const std::string& filename)
{
    const std::string extension = extensionOf(filename);
    auto* cache = timeline::ActionTimelineCache::getInstance();
    if (extension == "csb") return cache->createTimelineFromCsbFile(filename);
    if (extension == "json" || extension == "ExportJson") return cache->createTimelineFromJsonFile(filename);
    return nullptr;
}

void CSLoader::registerReaderClass(const std::string& className,
                                   const ObjectFactory::InstanceFunc& instanceFunction)
{
    // readerForClass appends "Reader" to the class name before it asks the factory, so the name
    // given here must already have that ending: "HeroReader" serves the class "Hero".
    ObjectFactory::getInstance()->registerType(ObjectFactory::TInfo(className, instanceFunction));
}

std::string CSLoader::mapLegacyClassName(const std::string& className)
{
    static const std::pair<const char*, const char*> kLegacyNames[] = {
        {"Panel", "Layout"},          {"TextArea", "Text"},       {"TextButton", "Button"},
        {"Label", "Text"},            {"LabelAtlas", "TextAtlas"}, {"LabelBMFont", "TextBMFont"},
    };
    // Whole names are compared, so "LabelAtlas" is not caught by the "Label" entry. One lookup is
    // enough, as no replacement is itself a legacy name.
    for (const auto& entry : kLegacyNames) {
        if (className == entry.first) return entry.second;
    }
    return className;
}

Node* CSLoader::createNodeFromCsbFile(const std::string& filename, const NodeCallback& callback)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(filename);
    const Data data = files->getDataFromFile(fullPath.empty() ? filename : fullPath);
    if (data.getSize() <= 0) {
        log("Layout file %s is missing or empty", filename.c_str());
        return nullptr;
    }
    // The resolved path is passed on because it is what the open-file list compares; two spellings
    // that resolve to one path are then seen as the same file. The data object lives until the
    // build has returned.
    return createNodeFromCsbData(data.getBytes(), static_cast<std::size_t>(data.getSize()), callback,
                                 fullPath.empty() ? filename : fullPath);
}

Node* CSLoader::createNodeFromCsbData(const std::uint8_t* bytes, std::size_t size,
                                      const NodeCallback& callback, const std::string& filename)
{
    if (bytes == nullptr || size == 0) return nullptr;
    const std::string label = filename.empty() ? std::string("(memory)") : filename;
    if (!mayOpenFile(filename, label)) return nullptr;
    // Remembers the depth of the handler stack, so that closeFile can drop what a failed build
    // pushed.
    const std::size_t handlersBefore = _handlerStack.size();
    BuildContext context{bytes, size, label};
    // A nested file arrives here while an outer one is still being built, so the outer context is
    // kept and put back afterwards. Without that, the outer file's later options would be verified
    // against the wrong buffer, through a pointer to a dead local.
    BuildContext* outer = _context;
    _context = &context;
    // The name is pushed even when empty: an unnamed buffer counts towards the nesting depth but
    // is not matched as an open file. Failures inside loadCsbData return to this function, so the
    // pop below still runs.
    _openFiles.push_back(filename);
    Node* root = loadCsbData(bytes, size, callback, label);
    _openFiles.pop_back();
    _context = outer;
    closeFile(root, handlersBefore);
    return root;
}

Node* CSLoader::loadCsbData(const std::uint8_t* bytes, std::size_t size,
                            const NodeCallback& callback, const std::string& filename)
{
    // 1. The verified root table.
    const csb::CsbFileTable* root = verifiedCsbRoot(bytes, size, filename);
    if (root == nullptr) return nullptr;
    registerEngineReaders();
    // 2. Sprite sheets before the first node.
    loadSpriteSheets(root->textures(), filename);
    // 3. The tree.
    if (root->nodeTree() == nullptr) return nullptr;
    Node* node = buildNodeFromFlatBuffers(root->nodeTree(), callback);
    // Nodes over the limit come back null and are merely skipped by addChildren, so the count must
    // be checked again to reject the cut tree. With a limit of 3 and a root with four children,
    // the root and two children are built, two are refused, the count ends at 5 and the result is
    // null. The callback may already have received nodes of that tree.
    if (_nodesBuilt > _nodeLimit) {
        log("Layout file %s has more than %u nodes", filename.c_str(), _nodeLimit);
        return nullptr;
    }
    return node;
}

void CSLoader::closeFile(Node* root, std::size_t handlersBefore)
{
    // A build can fail after handlers were pushed. With a depth of 1 before the load and 3 now,
    // two entries are popped.
    if (root == nullptr) {
        // A failed load leaves the handler stack as it found it.
        while (_handlerStack.size() > handlersBefore) _handlerStack.popBack();
        return;
    }
    if (dynamic_cast<WidgetCallBackHandlerProtocol*>(root) != nullptr && !_handlerStack.empty()) {
        _handlerStack.popBack();
    }
}

Node* CSLoader::buildNodeFromFlatBuffers(const csb::NodeTreeTable* nodeTree,
                                         const NodeCallback& callback)
{
    // Counted before the node is built, so refused and failed nodes count too. A project node
    // counts once for itself and again for the nested root: a nested file of three nodes costs
    // four.
    if (++_nodesBuilt > _nodeLimit) return nullptr;
    const std::string className = textOf(nodeTree->classname());
    Node* node = className == "ProjectNode"   ? buildProjectNode(nodeTree, callback)
                 : className == "SimpleAudio" ? buildAudioNode(nodeTree)
                                              : buildReaderNode(nodeTree);
    if (node == nullptr) return nullptr;
    // For a project node these are the children listed in the outer file; they join the nested
    // root after the children from its own file.
    addChildren(node, nodeTree, callback);
    return node;
}

void CSLoader::addChildren(Node* node, const csb::NodeTreeTable* nodeTree,
                           const NodeCallback& callback)
{
    const auto* children = nodeTree->children();
    if (children == nullptr) return;
    for (const csb::NodeTreeTable* childTree : *children) {
        // The child comes back with its own subtree already attached, so the callback sees
        // descendants first: for A holding B holding C it gets C, then B, and not the root A. A
        // nested root is reported here, by the outer file, and not by its own load.
        Node* child = buildNodeFromFlatBuffers(childTree, callback);
        if (child == nullptr) continue;
        attachChild(node, child);
        if (callback) callback(child);
    }
}

void CSLoader::attachChild(Node* parent, Node* child)
{
    // A page view takes only layouts, as pages; a list view only widgets, as items. Other
    // children of theirs are left unattached.
    if (auto* pageView = dynamic_cast<ui::PageView*>(parent)) {
        if (auto* page = dynamic_cast<ui::Layout*>(child)) pageView->addPage(page);
    } else if (auto* listView = dynamic_cast<ui::ListView*>(parent)) {
        if (auto* item = dynamic_cast<ui::Widget*>(child)) listView->pushBackCustomItem(item);
    } else {
        parent->addChild(child);
    }
}

Node* CSLoader::buildReaderNode(const csb::NodeTreeTable* nodeTree)
{
    // 1-2. The class (or custom class) names the reader.
    const std::string customClass = textOf(nodeTree->customClassName());
    // A custom class replaces the class name entirely. If no reader is registered for it, the node
    // is dropped; the plain class is not tried instead.
    const std::string className = customClass.empty() ? textOf(nodeTree->classname()) : customClass;
    // 3. The registered reader.
    NodeReaderProtocol* reader = readerForClass(className);
    if (reader == nullptr) return nullptr;
    // 4. The node, from options that are well formed for that reader.
    const flatbuffers::Table* options = optionsDataOf(nodeTree);
    // Null options skip the check and go to the reader as they are, so a reader must cope with
    // null; ButtonReader, for one, then gives a plain button.
    if (options != nullptr && !_context->verify(reader, options)) {
        log("Layout file %s: the options of a %s node are malformed", _context->filename.c_str(),
            className.c_str());
        return nullptr;
    }
    Node* node = reader->createNodeWithFlatBuffers(options);
    if (node == nullptr) return nullptr;
    // 5. The widget's callback, bound to the handler current before this node.
    if (auto* widget = dynamic_cast<ui::Widget*>(node)) {
        // The result is ignored on purpose of the flow: with no current handler, or no callable
        // for the name, the widget simply stays without that listener.
        bindCallback(widget->getCallbackName(), widget->getCallbackType(), node, getCurrentHandler());
    }
    // 6. A handler becomes current for the nodes built after it.
    if (dynamic_cast<WidgetCallBackHandlerProtocol*>(node) != nullptr) _handlerStack.pushBack(node);
    return node;
}

Node* CSLoader::buildAudioNode(const csb::NodeTreeTable* nodeTree)
{
    const flatbuffers::Table* options = optionsDataOf(nodeTree);
    ComAudioReader* reader = ComAudioReader::getInstance();
    if (options != nullptr && !_context->verify(reader, options)) {
        log("Layout file %s: the options of an audio node are malformed", _context->filename.c_str());
        return nullptr;
    }
    Node* node = Node::create();
    if (node == nullptr) return nullptr;
    ComAudio* audio = reader->createComAudioFromOptions(options);
    // Without a component the plain node is still returned, so the children listed below it are
    // kept.
    if (audio == nullptr) return node;
    node->addComponent(audio);
    // The reader receives the node and not the component, so the component has to be attached
    // before this call to be reachable.
    reader->setPropsWithFlatBuffers(node, options);
    return node;
}

NodeReaderProtocol* CSLoader::readerForClass(const std::string& className)
{
    if (className == "ProjectNode") return ProjectNodeReader::getInstance();
    if (className == "SimpleAudio") return ComAudioReader::getInstance();
    // The legacy name is mapped first and the ending added after: "Label" becomes "Text", then
    // "TextReader".
    const std::string readerName = mapLegacyClassName(className) + "Reader";
    Ref* reader = ObjectFactory::getInstance()->createObject(readerName);
    if (reader == nullptr) {
        // The layout compiler asks before any load has registered the engine's readers.
        label_loader::registerEngineReaders();
        reader = ObjectFactory::getInstance()->createObject(readerName);
    }
    // Gives null both when the factory has nothing under the name and when the registered object
    // is not a node reader.
    return dynamic_cast<NodeReaderProtocol*>(reader);
}

Node* CSLoader::buildProjectNode(const csb::NodeTreeTable* nodeTree, const NodeCallback& callback)
{
    // 1. The project node's options.
    const flatbuffers::Table* options = optionsDataOf(nodeTree);
    ProjectNodeReader* reader = ProjectNodeReader::getInstance();
    // Malformed options drop the whole node, unlike a missing nested file, which still yields an
    // empty one.
    if (options != nullptr && !_context->verify(reader, options)) {
        log("Layout file %s: the options of a project node are malformed", _context->filename.c_str());
        return nullptr;
    }
    const std::string fileName = ProjectNodeReader::fileNameOf(options);
    // 2-3. The nested file's tree, or an empty node when it is missing or cannot be built.
    timeline::ActionTimeline* action = nullptr;
    Node* node = nullptr;
    if (!fileName.empty() && FileUtils::getInstance()->isFileExist(fileName)) {
        node = buildNestedFile(fileName, callback, &action);
    }
    // Also reached when the nested file includes itself or lies too deep. The empty node keeps the
    // place in the tree, so the options below and the outer file's children still have something
    // to apply to.
    if (node == nullptr) node = Node::create();
    if (node == nullptr) return nullptr;
    // 4. The nesting node's own options.
    reader->setPropsWithFlatBuffers(node, options);
    // 5. The nested timeline, stopped on its first frame.
    if (action != nullptr) {
        action->setTimeSpeed(ProjectNodeReader::innerActionSpeedOf(options));
        // The timeline is started before it is moved to frame 0, because it has a target only once
        // the node runs it.
        node->runAction(action);
        action->gotoFrameAndPause(0);
    }
    return node;
}

Node* CSLoader::buildNestedFile(const std::string& fileName, const NodeCallback& callback,
                                timeline::ActionTimeline** timelineOut)
{
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(fileName);
    const Data data = files->getDataFromFile(fullPath);
    // A negative size becomes 0 before the cast, which would otherwise turn -1 into a huge
    // unsigned value; createNodeFromCsbData then returns null for the empty buffer.
    const auto size = static_cast<std::size_t>(std::max<std::int64_t>(data.getSize(), 0));
    Node* node = createNodeFromCsbData(data.getBytes(), size, callback, fullPath);
    // Leaves timelineOut untouched, so the caller's null initial value stands.
    if (node == nullptr) return nullptr;
    // Every project node runs a timeline of its own: a clone of the cached one.
    timeline::ActionTimeline* prototype =
        timeline::ActionTimelineCache::getInstance()->loadCsbTimelineData(data.getBytes(), size, fileName);
    *timelineOut = prototype ? prototype->clone() : nullptr;
    return node;
}

bool CSLoader::mayOpenFile(const std::string& fullPath, const std::string& label)
{
    if (!fullPath.empty() && isFileOpen(fullPath)) {
        log("Layout file %s includes itself; the nested copy is left out", label.c_str());
        return false;
    }
    // Tested before the file is added to the list, so exactly kMaxNestedFiles files can be open at
    // once, the outermost included.
    if (_openFiles.size() >= CsbLimits::kMaxNestedFiles) {
        log("Layout file %s is nested too deeply", label.c_str());
        return false;
    }
    // Only an outermost load starts a new count; nested files add to the running one, so the limit
    // covers the whole tree.
    if (_openFiles.empty()) _nodesBuilt = 0;
    return true;
}

bool CSLoader::isFileOpen(const std::string& fullPath) const
{
    // Holds only the files on the current nesting path. A file may therefore appear twice side by
    // side, while A nesting B nesting A is caught.
    return std::find(_openFiles.begin(), _openFiles.end(), fullPath) != _openFiles.end();
}

bool CSLoader::bindCallback(const std::string& callbackName, const std::string& callbackType,
                            Node* widget, Node* handler)
{
    auto* target = dynamic_cast<ui::Widget*>(widget);
    auto* callbacks = dynamic_cast<WidgetCallBackHandlerProtocol*>(handler);
    // Null arguments fail the casts as well, so a missing handler needs no check by the caller.
    if (target == nullptr || callbacks == nullptr) return false;
    if (callbackType == "Click") {
        WidgetClickCallback callable = callbacks->findClickCallback(callbackName);
        // An empty callable is not installed, so listeners already on the widget are left alone;
        // the other two types work the same way.
        if (!callable) return false;
        target->addClickEventListener(callable);
        return true;
    }
    if (callbackType == "Touch") {
        WidgetTouchCallback callable = callbacks->findTouchCallback(callbackName);
        if (!callable) return false;
        target->addTouchEventListener(callable);
        return true;
    }
    if (callbackType == "Event") {
        WidgetEventCallback callable = callbacks->findEventCallback(callbackName);
        if (!callable) return false;
        target->addStudioEventListener(callable);
        return true;
    }
    return false;
}

}  // namespace engine::studio
