#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Map.h"
#include "base/Ref.h"
#include "base/Value.h"

namespace engine {

class SpriteFrame;
class Texture2D;

/// The process-wide registry of sprite frames by name, filled from sprite-sheet property lists
/// (formats 0 to 3, with aliases and polygon frames in format 3). A sheet is read at most once
/// until it is removed again. Bad entries of a sheet are logged and skipped; the valid ones
/// are still added.
class SpriteFrameCache : public Ref {
public:
    /// The cache, created on first use.
    static SpriteFrameCache* getInstance();
    /// Releases the cache and every frame it holds.
    static void destroyInstance();

    ~SpriteFrameCache() override;
    /// Empty maps; true.
    bool init();

    /// Reads `plist`, loads its texture ("textureFileName" next to the sheet, else the sheet's
    /// name with ".png") and adds its frames. Nothing (logged) when the sheet or texture is
    /// missing; the sheet is then not remembered, so a later call tries again.
    void addSpriteFramesWithFile(const std::string& plist);
    /// As above with the texture loaded from `textureFileName`.
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
    /// The full path of the texture addSpriteFramesWithFile loads for `plist` (so that it can be
    /// loaded ahead, off the GL thread); "" (logged) when the sheet is missing.
    std::string getTextureFileName(const std::string& plist) const;
    /// As above with a texture already loaded.
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// Adds the frames of a sheet held in memory (XML property list text) on `texture`; false
    /// when the text is not a property list. The sheet is not remembered as loaded.
    bool addSpriteFramesWithFileContent(const std::string& plistContent, Texture2D* texture);
    /// Adds the frames of a parsed sheet on `texture`; names already present are kept.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture);
    /// Whether `plist` was loaded and not removed since.
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    /// Stores `frame` under `name` (replacing any frame of that name).
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// The frame of that name, else the frame an alias of that name stands for, else null.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    /// Removes the frame of that name, else the frame an alias of that name stands for (with
    /// the alias).
    void removeSpriteFrameByName(const std::string& name);
    /// Removes every frame and alias and forgets the loaded sheets.
    void removeSpriteFrames();
    /// Removes the frames no one else holds.
    void removeUnusedSpriteFrames();
    /// Removes the frames named in `plist` and forgets the sheet; nothing when it is missing.
    /// A name that another sheet added first keeps that sheet's frame.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Removes the frames named under "frames" (aliases stay).
    void removeSpriteFramesFromDictionary(const ValueMap& dictionary);

    /// The integers of a sheet's polygon list: split at every single space (n spaces give
    /// n + 1 pieces), each piece read by its leading digits and sign, 0 when it has none.
    static std::vector<int> parseIntegerList(const std::string& text);

private:
    SpriteFrameCache() = default;
    /// Adds the frames of the sheet file `plist` and remembers the sheet and the names it added.
    void addSheetFrames(const std::string& plist, const ValueMap& dictionary, Texture2D* texture);
    /// Removes the frames named under "frames"; with `plist`, not those another sheet added.
    void removeSheetFrames(const ValueMap& dictionary, const std::string* plist);

    static SpriteFrameCache* s_instance;

    Map<std::string, SpriteFrame*> _spriteFrames;
    ValueMap _spriteFramesAliases;
    std::set<std::string> _loadedFileNames;
    /// The sheet file that added each frame read from a file (by frame name).
    std::map<std::string, std::string> _frameSheets;
};

}  // namespace engine
