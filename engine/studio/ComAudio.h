#pragma once

#include <rapidjson/fwd.h>

#include <string>

#include "scene/Component.h"

namespace engine::studio {

class BinaryJsonLoader;
class BinaryJsonNode;

/// A node component naming a sound file and whether it loops. It plays nothing by itself;
/// leaving the scene or being removed stops the simple audio engine's music and effects.
class ComAudio : public Component {
public:
    /// The default component name.
    static constexpr const char* COMPONENT_NAME = "CCComAudio";

    /// What serialize reads: one of the JSON entry or the binary JSON node (with its loader).
    struct SerializeRecord {
        const rapidjson::Value* json = nullptr;
        const BinaryJsonNode* node = nullptr;
        const BinaryJsonLoader* loader = nullptr;
    };

    /// A new autoreleased component named COMPONENT_NAME; null on allocation failure.
    static ComAudio* create();
    /// The registry's creation function.
    static Ref* createInstance();

    /// Always true.
    bool init() override;
    /// Reads a component entry (a SerializeRecord) of the older scene formats, preloading (and
    /// for background music playing) its file; false for a null record or an entry it cannot use.
    bool serialize(void* record) override;
    /// Stops all music and effects of the simple audio engine.
    void onExit() override;
    /// Stops all music and effects of the simple audio engine.
    void onRemove() override;

    /// Sets the sound file.
    void setFile(const std::string& path) { _filePath = path; }
    /// The sound file ("" when none).
    const std::string& getFile() const { return _filePath; }
    /// Sets whether the sound loops.
    void setLoop(bool loop) { _loop = loop; }
    /// Whether the sound loops.
    bool isLoop() const { return _loop; }

private:
    struct Entry;
    bool loadEntry(const Entry& entry);
    static void stopAllSounds();

    std::string _filePath;
    bool _loop = false;
};

}  // namespace engine::studio
