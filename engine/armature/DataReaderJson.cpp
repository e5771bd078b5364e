// The JSON form of armature files (DataReaderHelper::addDataFromJsonCache).
#include <rapidjson/document.h>

#include <new>

#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureReadSteps.h"
#include "armature/DataReaderHelper.h"
#include "base/Log.h"
#include "base/Value.h"
#include "storage/FileUtils.h"
#include "studio/DictionaryHelper.h"

namespace engine::studio {

namespace {
namespace data_reader_json {

using rapidjson::Value;
using namespace armature_read;

DictionaryHelper& dictionary() { return *DictionaryHelper::getInstance(); }

int integer(const Value& v, const char* key, int fallback) { return dictionary().getIntValue(v, key, fallback); }
float number(const Value& v, const char* key, float fallback)
{
    // The check covers the value found, so a non-finite number in the document is replaced by the
    // caller's fallback.
    return finiteOr(dictionary().getFloatValue(v, key, fallback), fallback);
}
std::string text(const Value& v, const char* key)
{
    // Copied into a string, so the result does not depend on the document staying alive. A missing
    // key and an empty string look the same to callers.
    const char* s = dictionary().getStringValue(v, key, nullptr);
    return s ? s : "";
}

/// Calls `read` with every element of the array member `key` (nothing when it is no array).
template <typename Read>
void forEachElement(const Value& v, const char* key, Read read)
{
    const Value& array = dictionary().getSubDictionary(v, key);
    if (!array.IsArray()) return;
    for (const Value& element : array.GetArray()) read(element);
}

void readColor(const Value& color, BaseData& node)
{
    // A missing channel counts as 255, so a color entry need only list the channels that differ.
    node.a = clampChannel(integer(color, "a", 255));
    node.r = clampChannel(integer(color, "r", 255));
    node.g = clampChannel(integer(color, "g", 255));
    node.b = clampChannel(integer(color, "b", 255));
    node.useColor = true;
}

// Writes position, order, skew and scale every time, with the fallback where a key is missing.
// Only the position is multiplied by the content scale. Skews are taken as they are, without the
// degree conversion and sign flips of the XML reader.
void readTransform(const Value& v, BaseData& node, const ArmatureFileContext& context)
{
    node.x = number(v, "x", 0) * context.contentScale;
    node.y = number(v, "y", 0) * context.contentScale;
    node.zOrder = clampOrder(integer(v, "z", 0));
    node.skewX = number(v, "kX", 0);
    node.skewY = number(v, "kY", 0);
    node.scaleX = number(v, "cX", 1);
    node.scaleY = number(v, "cY", 1);
    // The small margin lets a version that rounds to just below 1.1 still count as 1.1, while 1.0
    // falls clearly under it.
    if (context.dataVersion >= 1.1f - 1e-6f) {
        if (dictionary().checkObjectExists(v, "color")) readColor(dictionary().getSubDictionary(v, "color"), node);
    } else if (v.IsArray() && !v.Empty() && v[0].IsObject()) {
        readColor(v[0], node);
    }
}

// The type picks the class, and a missing type means a sprite. A number matching none of the three
// known types also gets a sprite object, but its name and skin are not read.
DisplayData* readDisplay(const Value& v, const ArmatureFileContext& context)
{
    const int type = integer(v, "displayType", CS_DISPLAY_SPRITE);
    DisplayData* display = nullptr;
    if (type == CS_DISPLAY_ARMATURE) {
        display = new (std::nothrow) ArmatureDisplayData();
        if (display) display->displayName = text(v, "name");
    } else if (type == CS_DISPLAY_PARTICLE) {
        display = new (std::nothrow) ParticleDisplayData();
        // The plist name is relative to the armature file: base path "res/hero/" and "fire.plist"
        // give "res/hero/fire.plist".
        if (display) display->displayName = context.basePath + text(v, "plist");
    } else {
        auto* sprite = new (std::nothrow) SpriteDisplayData();
        display = sprite;
        if (sprite && type == CS_DISPLAY_SPRITE) {
            sprite->displayName = text(v, "name");
            // The skin is the first entry of "skin_data"; without one, the skin keeps its
            // defaults.
            const Value& skin = dictionary().getSubDictionary(v, "skin_data", 0);
            if (skin.IsObject()) {
                sprite->skinData.x = number(skin, "x", 0) * context.contentScale;
                sprite->skinData.y = number(skin, "y", 0) * context.contentScale;
                sprite->skinData.scaleX = number(skin, "cX", 1);
                sprite->skinData.scaleY = number(skin, "cY", 1);
                sprite->skinData.skewX = number(skin, "kX", 1);
                sprite->skinData.skewY = number(skin, "kY", 1);
            }
        }
    }
    if (display) display->displayType = type;
    return display;
}

BoneData* readBone(const Value& v, const ArmatureFileContext& context)
{
    auto* bone = new (std::nothrow) BoneData();
    if (!bone) return nullptr;
    readTransform(v, *bone, context);
    bone->name = text(v, "name");
    bone->parentName = text(v, "parent");
    forEachElement(v, "display_data", [&](const Value& d) {
        enterAndRelease(readDisplay(d, context), [&](DisplayData* display) { bone->addDisplayData(display); });
    });
    return bone;
}

ArmatureData* readArmature(const Value& v, ArmatureFileContext& context)
{
    auto* armature = new (std::nothrow) ArmatureData();
    if (!armature) return nullptr;
    armature->name = text(v, "name");
    // Must be set before the bones are read, because readTransform chooses the color layout by it.
    // The value stays in the context afterwards and also governs how the animations are read.
    context.dataVersion = number(v, "version", 0.1f);
    armature->dataVersion = context.dataVersion;
    forEachElement(v, "bone_data", [&](const Value& b) {
        enterAndRelease(readBone(b, context), [&](BoneData* bone) { armature->addBoneData(bone); });
    });
    return armature;
}

FrameData* readFrame(const Value& v, const ArmatureFileContext& context)
{
    auto* frame = new (std::nothrow) FrameData();
    if (!frame) return nullptr;
    readTransform(v, *frame, context);
    frame->tweenEasing = integer(v, "twE", 0);
    frame->displayIndex = integer(v, "dI", 0);
    frame->blendFunc.src = static_cast<std::uint32_t>(integer(v, "bd_src", 1));
    frame->blendFunc.dst = static_cast<std::uint32_t>(integer(v, "bd_dst", 0x303));
    frame->isTween = dictionary().getBooleanValue(v, "tweenFrame", true);
    frame->eventName = text(v, "evt");
    // Older data gives a frame's length and newer data its position, so only one of the two is
    // read; readMovementBone tests the same version to decide whether the position must be worked
    // out.
    if (context.dataVersion < kArmatureVersionCombined) {
        frame->duration = clampFrames(integer(v, "dr", 1));
    } else {
        frame->frameIndex = clampFrames(integer(v, "fi", 0));
    }
    // An entry that is not a number becomes 0 rather than being dropped, so the parameters after
    // it keep their positions.
    forEachElement(v, "twEP", [&](const Value& p) { frame->easingParams.push_back(p.IsNumber() ? finiteOr(p.GetDouble(), 0) : 0.0f); });
    return frame;
}

MovementBoneData* readMovementBone(const Value& v, const ArmatureFileContext& context)
{
    auto* bone = new (std::nothrow) MovementBoneData();
    if (!bone) return nullptr;
    bone->name = text(v, "name");
    // Taken without the shift by one that the XML reader applies to positive delays.
    bone->delay = clampDelay(number(v, "dl", 0));
    const bool byDuration = context.dataVersion < kArmatureVersionCombined;
    forEachElement(v, "frame_data", [&](const Value& f) {
        FrameData* frame = readFrame(f, context);
        if (!frame) return;
        // Frames of this kind carry no index of their own, so they are placed before they join the
        // bone.
        if (byDuration) placeFrameByDuration(*bone, *frame);
        bone->addFrameData(frame);
        frame->release();
    });
    // Both steps look at the bone as a whole, so they come after the loop. Data from the combined
    // version on already has explicit frame indices and gets no closing frame.
    if (context.dataVersion < 1.0f) unwindSkews(*bone);
    if (byDuration) appendClosingFrame(*bone);
    return bone;
}

MovementData* readMovement(const Value& v, const ArmatureFileContext& context)
{
    auto* movement = new (std::nothrow) MovementData();
    if (!movement) return nullptr;
    movement->name = text(v, "name");
    movement->loop = dictionary().getBooleanValue(v, "lp", true);
    movement->durationTween = clampFrames(integer(v, "drTW", 0));
    movement->durationTo = clampFrames(integer(v, "to", 0));
    movement->duration = clampFrames(integer(v, "dr", 0));
    // "sc" counts only when "dr" is present too; an entry with "sc" 2 and no "dr" keeps a scale of
    // 1.
    movement->scale = dictionary().checkObjectExists(v, "dr") ? clampScale(number(v, "sc", 1)) : 1.0f;
    movement->tweenEasing = integer(v, "twE", 0);
    forEachElement(v, "mov_bone_data", [&](const Value& b) {
        enterAndRelease(readMovementBone(b, context), [&](MovementBoneData* d) { movement->addMovementBoneData(d); });
    });
    return movement;
}

// Unlike the XML form, no armature is looked up here and frames are not converted against a
// parent; only the version in the context links an animation to the armatures read before it.
AnimationData* readAnimation(const Value& v, const ArmatureFileContext& context)
{
    auto* animation = new (std::nothrow) AnimationData();
    if (!animation) return nullptr;
    animation->name = text(v, "name");
    forEachElement(v, "mov_data", [&](const Value& m) {
        enterAndRelease(readMovement(m, context), [&](MovementData* movement) { animation->addMovement(movement); });
    });
    return animation;
}

ContourData* readContour(const Value& v)
{
    auto* contour = new (std::nothrow) ContourData();
    if (!contour) return nullptr;
    const Value& vertices = dictionary().getSubDictionary(v, "vertex");
    if (!vertices.IsArray()) return contour;
    // Adds the vertices last to first. The test runs before the decrement, so three vertices are
    // visited as 2, 1, 0, and an empty array never enters the body although the index is unsigned.
    for (rapidjson::SizeType i = vertices.Size(); i-- > 0;) {
        contour->addVertex(Vec2(number(vertices[i], "x", 0), number(vertices[i], "y", 0)));
    }
    return contour;
}

TextureData* readTexture(const Value& v)
{
    auto* texture = new (std::nothrow) TextureData();
    if (!texture) return nullptr;
    texture->name = text(v, "name");
    texture->width = number(v, "width", 0);
    texture->height = number(v, "height", 0);
    // Stored as given, with no division by the size, whereas the XML reader computes the fraction
    // itself.
    texture->pivotX = number(v, "pX", 0);
    texture->pivotY = number(v, "pY", 0);
    forEachElement(v, "contour_data", [&](const Value& c) {
        enterAndRelease(readContour(c), [&](ContourData* contour) { texture->addContourData(contour); });
    });
    return texture;
}

/// Loads a listed sprite sheet when its property list and image lie next to the file and the
/// list is a sprite sheet (not a particle list).
void loadListedSpriteSheet(const std::string& path, const ArmatureFileContext& context)
{
    // Only the stem of the listed name is used: with base path "res/hero/", "hero0.plist" leads to
    // "res/hero/hero0.plist" and "res/hero/hero0.png". If either is missing, the entry is passed
    // over silently.
    const std::string stem = withoutExtension(path);
    const std::string plist = context.basePath + stem + ".plist";
    const std::string png = context.basePath + stem + ".png";
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(plist) || !files->isFileExist(png)) return;
    const ValueMap sheet = files->getValueMapFromFile(plist);
    if (sheet.count("particleLifespan")) return;
    ArmatureDataManager::getInstance()->addSpriteFrameFromFile(plist, png, context.fileName);
}

}  // namespace data_reader_json
}  // namespace

bool DataReaderHelper::addDataFromJsonCache(const std::string& text, ArmatureFileContext& context)
{
    using namespace data_reader_json;
    std::size_t start = 0;
    // With the mark present, parsing starts at byte 3 and the length passed on shrinks by the same
    // 3.
    if (text.size() > 2 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
    rapidjson::Document document;
    // Iterative parsing keeps its state on the heap, so deeply nested input cannot exhaust the
    // call stack. A failed parse or a root that is no object returns before anything is
    // registered.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data() + start, text.size() - start);
    if (document.HasParseError() || !document.IsObject()) return false;

    // Needed before any entry is read, because positions are multiplied by it on the way in.
    context.contentScale = number(document, "content_scale", 1);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Armatures come before animations because they set the data version that the frame readers
    // test. A document without armatures leaves the version the context arrived with.
    forEachElement(document, "armature_data", [&](const Value& v) {
        enterAndRelease(readArmature(v, context), [&](ArmatureData* d) { manager->addArmatureData(d->name, d, context.fileName); });
    });
    forEachElement(document, "animation_data", [&](const Value& v) {
        enterAndRelease(readAnimation(v, context),
                        [&](AnimationData* d) { manager->addAnimationData(d->name, d, context.fileName); });
    });
    forEachElement(document, "texture_data", [&](const Value& v) {
        enterAndRelease(readTexture(v), [&](TextureData* d) { manager->addTextureData(d->name, d, context.fileName); });
    });
    // Sprite sheets are optional, so the document counts as read even when they are not loaded.
    if (!manager->isAutoLoadSpriteFile()) return true;
    const Value& paths = dictionary().getSubDictionary(document, "config_file_path");
    if (paths.IsArray()) {
        for (const Value& path : paths.GetArray()) {
            // The first entry that is not a string ends the list; strings after it are not loaded.
            if (!path.IsString()) break;
            loadListedSpriteSheet(path.GetString(), context);
        }
    }
    return true;
}

}  // namespace engine::studio
