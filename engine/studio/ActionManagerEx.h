#pragma once

#include <string>
#include <unordered_map>

#include <rapidjson/fwd.h>

#include "base/Ref.h"
#include "base/Vector.h"
#include "studio/ActionObject.h"

namespace engine::studio {

/// The widget animations of every older JSON layout file read, by file name (the part after
/// the last "/") and animation name.
class ActionManagerEx : public Ref {
public:
    /// The single manager, created on first use; null when memory runs out.
    static ActionManagerEx* getInstance();
    /// Deletes the manager and every animation it holds.
    static void destroyInstance();

    /// Reads the file's "animation" object ("actionlist"), finding widgets under `root`; the
    /// animations replace any read before under the same file name.
    void initWithDictionary(const std::string& fileName, const rapidjson::Value& animation, Ref* root);
    /// The same from the binary JSON form: the animations are the elements of the node's first
    /// child named "actionlist" (none: an empty list is stored).
    void initWithBinary(const std::string& fileName, Ref* root, const BinaryJsonLoader* loader,
                        const BinaryJsonNode& animation);

    /// The animation `actionName` of file `fileName` (a path or its last part), or null.
    ActionObject* getActionByName(const std::string& fileName, const std::string& actionName) const;
    /// Plays that animation; it, or null when there is none.
    ActionObject* playActionByName(const std::string& fileName, const std::string& actionName);
    /// Stops that animation; it, or null when there is none.
    ActionObject* stopActionByName(const std::string& fileName, const std::string& actionName);
    /// The animations of a file in reading order, or null when none was read under that name.
    const Vector<ActionObject*>* getActions(const std::string& fileName) const;
    /// Forgets every file's animations.
    void releaseActions();

private:
    ActionManagerEx();
    void store(const std::string& fileName, Vector<ActionObject*>&& actions);

    std::unordered_map<std::string, Vector<ActionObject*>> _actionDic;
};

}  // namespace engine::studio
