/*
 * Keeps the animations read from UI files in a map of lists and finds, plays and stops them by
 * name. The JSON and binary readers each fill a local list and pass it to store, which puts it in
 * the map in one step. Storing and looking up both go through fileKey, so a full path and a bare
 * file name reach the same entry, and files of equal name in different directories replace one
 * another.
 */
#include "studio/ActionManagerEx.h"

#include <rapidjson/document.h>

#include <cstring>
#include <new>

#include "base/Log.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"

namespace engine::studio {

namespace {
namespace action_manager {

// Returns a reference to the pointer itself, so that getInstance can fill it and destroyInstance
// can clear it.
ActionManagerEx*& managerInstance()
{
    static ActionManagerEx* instance = nullptr;
    return instance;
}

/// The key of a file: its name after the last "/".
std::string fileKey(const std::string& fileName)
{
    // "ui/menu/Main.json" gives "Main.json"; a name without a slash is its own key.
    const std::size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

}  // namespace action_manager
}  // namespace

using namespace action_manager;

ActionManagerEx::ActionManagerEx() { _actionDic.max_load_factor(1.0f); }

ActionManagerEx* ActionManagerEx::getInstance()
{
    // A failed allocation leaves the pointer null, so the next call tries again.
    if (managerInstance() == nullptr) managerInstance() = new (std::nothrow) ActionManagerEx();
    return managerInstance();
}

void ActionManagerEx::destroyInstance()
{
    if (managerInstance() != nullptr) managerInstance()->release();
    // Cleared so that a later getInstance builds a new, empty manager instead of returning the
    // released one.
    managerInstance() = nullptr;
}

void ActionManagerEx::initWithDictionary(const std::string& fileName, const rapidjson::Value& animation, Ref* root)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    Vector<ActionObject*> actions;
    const int count = dict->getArrayCount(animation, "actionlist", 0);
    for (int i = 0; i < count; ++i) {
        ActionObject* action = ActionObject::create();
        if (action == nullptr) continue;
        action->initWithDictionary(dict->getDictionaryFromArray(animation, "actionlist", i), root);
        actions.pushBack(action);
    }
    store(fileName, std::move(actions));
}

void ActionManagerEx::initWithBinary(const std::string& fileName, Ref* root, const BinaryJsonLoader* loader,
                                     const BinaryJsonNode& animation)
{
    Vector<ActionObject*> actions;
    // The budget is shared by all ActionNodes, so it is refilled per file; otherwise what one file
    // used up would shorten the next.
    ActionNode::binaryEntryBudget() = ActionNode::kBinaryEntriesPerFile;
    for (int i = 0; i < animation.getChildCount(); ++i) {
        const BinaryJsonNode list = animation.getChild(i);
        if (std::strcmp(list.getName(), "actionlist") != 0) continue;
        // Checked before each animation: once the nodes have used up the budget no further one is
        // begun, but those already read are kept.
        for (int k = 0; k < list.getChildCount() && ActionNode::binaryEntryBudget() > 0; ++k) {
            ActionObject* action = ActionObject::create();
            if (action == nullptr) continue;
            action->initWithBinary(loader, list.getChild(k), root);
            actions.pushBack(action);
        }
        break;
    }
    // ActionNode lowers the budget only when another entry is waiting, so reaching 0 there means
    // that at least one was left out.
    if (ActionNode::binaryEntryBudget() <= 0) {
        log("UI file %s: its animations name more entries than can be read; the rest is left out",
            fileName.c_str());
    }
    store(fileName, std::move(actions));
}

void ActionManagerEx::store(const std::string& fileName, Vector<ActionObject*>&& actions)
{
    _actionDic[fileKey(fileName)] = std::move(actions);
}

const Vector<ActionObject*>* ActionManagerEx::getActions(const std::string& fileName) const
{
    // The result points into the map: it dangles after releaseActions, and its contents change
    // when the same file is read again.
    const auto found = _actionDic.find(fileKey(fileName));
    return found == _actionDic.end() ? nullptr : &found->second;
}

ActionObject* ActionManagerEx::getActionByName(const std::string& fileName, const std::string& actionName) const
{
    const Vector<ActionObject*>* actions = getActions(fileName);
    if (actions == nullptr) return nullptr;
    // The first match in reading order wins, so a later animation of the same name cannot be
    // reached this way.
    for (ActionObject* action : *actions) {
        if (action->getName() == actionName) return action;
    }
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& fileName, const std::string& actionName)
{
    ActionObject* action = getActionByName(fileName, actionName);
    if (action != nullptr) action->play();
    return action;
}

ActionObject* ActionManagerEx::stopActionByName(const std::string& fileName, const std::string& actionName)
{
    ActionObject* action = getActionByName(fileName, actionName);
    if (action != nullptr) action->stop();
    return action;
}

void ActionManagerEx::releaseActions() { _actionDic.clear(); }

}  // namespace engine::studio
