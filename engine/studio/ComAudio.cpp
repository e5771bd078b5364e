/*
 * Loads an audio component from a stored record and drives the shared audio engine with it.
 * serialize picks the JSON or binary JSON form, a helper for that form fills an Entry, and
 * loadEntry names the component and preloads the sound; background music also starts playing at
 * once. Required values are checked before anything on the component changes, so a bad record
 * leaves it as it was. Leaving the scene or being removed stops the sound.
 */
#include "studio/ComAudio.h"

#include <cstdlib>

#include "audio/SimpleAudioEngine.h"
#include "storage/FileUtils.h"
#include "studio/BinaryJsonLoader.h"
#include "studio/DictionaryHelper.h"

namespace engine::studio {

/// The fields of a component entry, from either form.
struct ComAudio::Entry {
    std::string className, name, file;
    // hasName decides whether the component is called by its own name or by its class name.
    bool hasName = false, loop = false;
    bool resultWithoutFile = false;  // what an entry with an empty file gives
};

namespace {
namespace label_com_audio {

/// Steps 2.1-2.6: the JSON form; false when a required value is missing.
bool readJsonEntry(const rapidjson::Value& json, std::string& className, std::string& name, bool& hasName,
                   std::string& file, bool& loop)
{
    const DictionaryHelper* dict = DictionaryHelper::getInstance();
    const char* classText = dict->getStringValue(json, "classname", nullptr);
    if (classText == nullptr) return false;
    className = classText;
    const char* nameText = dict->getStringValue(json, "name", nullptr);
    // A name that is present but empty still counts here, while the binary form treats an empty
    // name as missing.
    hasName = nameText != nullptr;
    name = nameText ? nameText : "";
    const rapidjson::Value& fileData = dict->getSubDictionary(json, "fileData");
    if (!dict->checkValueNotNull(fileData)) return false;
    const char* path = dict->getStringValue(fileData, "path", nullptr);
    // The default of -1 makes a missing "resourceType" fail like a wrong one; only a written 0 is
    // accepted.
    if (path == nullptr || dict->getIntValue(fileData, "resourceType", -1) != 0) return false;
    file = path;
    loop = dict->getIntValue(json, "loop", 0) != 0;
    return true;
}

/// Steps 3.1-3.6: the binary JSON form, by child position.
bool readBinaryEntry(const BinaryJsonNode& node, std::string& className, std::string& name, bool& hasName,
                     std::string& file, bool& loop)
{
    // Children are found by position, not by key: 1 is the class, 2 the name, 4 the file data and
    // 5 the loop flag. Inside the file data, 0 is the path and 2 the resource type. A change in
    // the order of the stored fields would break this reader without an error.
    const BinaryJsonNode classNode = node.getChild(1);
    if (!classNode.isValid()) return false;
    className = classNode.getValue();
    const BinaryJsonNode nameNode = node.getChild(2);
    hasName = nameNode.isValid() && nameNode.getValue()[0] != '\0';
    name = hasName ? nameNode.getValue() : "";
    const BinaryJsonNode fileData = node.getChild(4);
    const BinaryJsonNode path = fileData.getChild(0);
    if (!fileData.isValid() || !path.isValid()) return false;
    // atoi gives 0 for text that is not a number, so such a resource type passes as 0 here.
    if (std::atoi(fileData.getChild(2).getValue()) != 0) return false;
    file = path.getValue();
    loop = std::atoi(node.getChild(5).getValue()) != 0;
    return true;
}

}  // namespace label_com_audio
}  // namespace

using namespace label_com_audio;

ComAudio* ComAudio::create() { return createAutoreleased<ComAudio>(); }

Ref* ComAudio::createInstance() { return create(); }

bool ComAudio::init()
{
    // A first name only; loadEntry replaces it once a record is read.
    setName(COMPONENT_NAME);
    return true;
}

// Despite its name this reads a record into the component. `record` must point to a
// SerializeRecord, since a void pointer cannot be checked. If it carries both forms, the JSON one
// is used.
bool ComAudio::serialize(void* record)
{
    if (record == nullptr) return false;
    const auto* source = static_cast<const SerializeRecord*>(record);
    Entry entry;
    if (source->json != nullptr) {
        if (!readJsonEntry(*source->json, entry.className, entry.name, entry.hasName, entry.file, entry.loop)) {
            return false;
        }
        entry.resultWithoutFile = false;
    } else if (source->node != nullptr) {
        if (!readBinaryEntry(*source->node, entry.className, entry.name, entry.hasName, entry.file, entry.loop)) {
            return false;
        }
        // The forms differ in what they report when nothing is loaded: with an empty file, a
        // binary entry gives true and a JSON entry false.
        entry.resultWithoutFile = true;
    } else {
        return false;
    }
    return loadEntry(entry);
}

bool ComAudio::loadEntry(const Entry& entry)
{
    // 5. The name; 6. an empty file loads nothing.
    setName(entry.hasName ? entry.name : entry.className);
    // Only these two class names load a sound. With any other the component still gets its name,
    // but no file is touched.
    const bool music = entry.className == "CCBackgroundAudio", effect = entry.className == "CCComAudio";
    if (entry.file.empty() || (!music && !effect)) return entry.resultWithoutFile;
    // 7-9. Background music is preloaded and played; an effect is preloaded.
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(entry.file);
    auto* engine = LegacyAudio::SimpleAudioEngine::getInstance();
    if (engine == nullptr) return entry.resultWithoutFile;
    if (music) {
        engine->preloadBackgroundMusic(fullPath.c_str());
        _filePath = fullPath;
        _loop = entry.loop;
        // The path and loop flag are stored before playback starts, and the same values go to the
        // engine.
        engine->playBackgroundMusic(fullPath.c_str(), entry.loop);
        return true;
    }
    engine->preloadEffect(fullPath.c_str());
    _filePath = fullPath;
    // An effect is only preloaded here, and a loop flag in its entry is dropped: an entry with
    // loop 1 still ends with _loop false.
    _loop = false;
    return true;
}

void ComAudio::onExit() { stopAllSounds(); }

void ComAudio::onRemove() { stopAllSounds(); }

// Acts on the whole engine, not just this component's file: when one audio component leaves, music
// and effects started elsewhere stop too.
void ComAudio::stopAllSounds()
{
    auto* engine = LegacyAudio::SimpleAudioEngine::getInstance();
    if (engine == nullptr) return;
    engine->stopBackgroundMusic(true);
    engine->stopAllEffects();
}

}  // namespace engine::studio
