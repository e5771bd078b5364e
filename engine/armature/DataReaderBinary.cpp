// The binary JSON form of armature files (DataReaderHelper::addDataFromBinaryCache). Entries
// are read by key in stored order, except armature and display entries, whose fixed fields
// are read by position as the studio tool stores them; every child index is checked.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureReadSteps.h"
#include "armature/DataReaderHelper.h"
#include "base/Log.h"
#include "base/Utils.h"
#include "studio/BinaryJsonLoader.h"

namespace engine::studio {

namespace {
namespace data_reader_binary {

using Node = BinaryJsonNode;
using namespace armature_read;

bool is(const Node& node, const char* key) { return std::strcmp(node.getName(), key) == 0; }
// A value that is not finite becomes 0, which keeps it out of later transform arithmetic.
float number(const Node& node) { return finiteOr(utils::atof(node.getValue()), 0); }
/// An integer value text (out-of-range texts saturate instead of overflowing).
int integer(const Node& node)
{
    // Parsing stops at the first character that cannot belong to the number: "12.7" gives 12 and a
    // text without digits gives 0. "3000000000" is cut to 2147483647.
    const long long value = std::strtoll(node.getValue(), nullptr, 10);
    return static_cast<int>(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
}
/// "lp" and "tweenFrame": true unless a text is present that differs from "1".
bool flag(const Node& node)
{
    // An empty text and "1" both give true; "0" and even "true" give false.
    const char* text = node.getValue();
    return text[0] == '\0' || std::strcmp(text, "1") == 0;
}

/// Children the reading of one file may still visit. A file may name one list of nodes as the
/// children of many nodes, even of their own, so that a few kilobytes nest without end; a
/// well-formed file visits each node at most twice (bones and frames read their keys in two
/// passes), so the budget is a few visits for each node the body can hold, set for each file.
thread_local long visitsLeft = 0;
constexpr long kVisitsPerNode = 4;
constexpr long kNodeBytes = 16;

/// Calls `read(child)` for every child of `node`, while the file's budget lasts.
template <typename Read>
void forEachChild(const Node& node, Read read)
{
    // The budget is shared by all nesting levels and charged before `read` runs, so once it is
    // spent every enclosing loop ends too. Records begun by then are returned with what they have
    // so far.
    for (int i = 0; i < node.getChildCount() && visitsLeft > 0; ++i) {
        --visitsLeft;
        read(node.getChild(i));
    }
}

/// Reads a colour of four children by position (a, r, g, b).
void readColor(const Node& color, BaseData& node)
{
    // Alpha comes first in the file. With any other number of children the channels keep their
    // earlier values, but the colour is still marked as used.
    if (color.getChildCount() == 4) {
        node.a = clampChannel(integer(color.getChild(0)));
        node.r = clampChannel(integer(color.getChild(1)));
        node.g = clampChannel(integer(color.getChild(2)));
        node.b = clampChannel(integer(color.getChild(3)));
    }
    node.useColor = true;
}

/// One transform key of a bone or frame entry; false when `child` is not one.
bool readTransformKey(const Node& child, BaseData& node, const ArmatureFileContext& context)
{
    // Only positions are multiplied by the content scale; skews and scales are plain numbers. A
    // "color" key counts only from version 1.1 on, with a small tolerance for float rounding.
    // Older files store the colour elsewhere, which readTransform() handles.
    if (is(child, "x")) node.x = number(child) * context.contentScale;
    else if (is(child, "y")) node.y = number(child) * context.contentScale;
    else if (is(child, "z")) node.zOrder = clampOrder(integer(child));
    else if (is(child, "kX")) node.skewX = number(child);
    else if (is(child, "kY")) node.skewY = number(child);
    else if (is(child, "cX")) node.scaleX = number(child);
    else if (is(child, "cY")) node.scaleY = number(child);
    else if (is(child, "color") && context.dataVersion >= 1.1f - 1e-6f) readColor(child, node);
    else return false;
    return true;
}

void readTransform(const Node& entry, BaseData& node, const ArmatureFileContext& context)
{
    forEachChild(entry, [&](const Node& child) { readTransformKey(child, node, context); });
    // Before version 1.1 the colour is the list held by the entry's first child, whatever that
    // child's key is. The count is checked before the child is fetched.
    if (context.dataVersion < 1.1f - 1e-6f && entry.getChildCount() > 0) {
        const Node first = entry.getChild(0);
        if (first.getChildCount() > 0) readColor(first, node);
    }
}

void readSkin(const Node& skin, BaseData& data, const ArmatureFileContext& context)
{
    // A skin carries position, scale and skew only, so z-order and colour keep their defaults.
    forEachChild(skin, [&](const Node& child) {
        if (is(child, "x")) data.x = number(child) * context.contentScale;
        else if (is(child, "y")) data.y = number(child) * context.contentScale;
        else if (is(child, "cX")) data.scaleX = number(child);
        else if (is(child, "cY")) data.scaleY = number(child);
        else if (is(child, "kX")) data.skewX = number(child);
        else if (is(child, "kY")) data.skewY = number(child);
    });
}

DisplayData* readDisplay(const Node& entry, const ArmatureFileContext& context)
{
    // The type is expected as the second child. An entry laid out differently gives null and so no
    // display.
    const Node typeNode = entry.getChild(1);
    if (!is(typeNode, "displayType")) return nullptr;
    const int type = integer(typeNode);
    DisplayData* display = nullptr;
    if (type == CS_DISPLAY_ARMATURE) {
        display = new (std::nothrow) ArmatureDisplayData();
        if (display) {
            // The entry node's own value text is tried first, and the "name" key is only a
            // fallback.
            display->displayName = entry.getValue();
            // A display stored without its own value text names its armature by key.
            if (display->displayName.empty()) {
                forEachChild(entry, [&](const Node& c) { if (is(c, "name")) display->displayName = c.getValue(); });
            }
        }
    } else if (type == CS_DISPLAY_PARTICLE) {
        display = new (std::nothrow) ParticleDisplayData();
        if (display) {
            // The particle file is named relative to the armature file, hence the base path in
            // front.
            forEachChild(entry, [&](const Node& c) { if (is(c, "plist")) display->displayName = context.basePath + c.getValue(); });
        }
    } else {
        // Every remaining type gets a sprite record, but only a true sprite has its name and skin
        // read. An unknown type therefore still yields a display, which carries its type number
        // and default values.
        auto* sprite = new (std::nothrow) SpriteDisplayData();
        display = sprite;
        if (sprite && type == CS_DISPLAY_SPRITE) {
            sprite->displayName = entry.getChild(0).getValue();
            // The skin is the first element of the list in the entry's third child.
            readSkin(entry.getChild(2).getChild(0), sprite->skinData, context);
        }
    }
    if (display) display->displayType = type;
    return display;
}

BoneData* readBone(const Node& entry, const ArmatureFileContext& context)
{
    auto* bone = new (std::nothrow) BoneData();
    if (!bone) return nullptr;
    readTransform(entry, *bone, context);
    forEachChild(entry, [&](const Node& child) {
        if (is(child, "name")) bone->name = child.getValue();
        else if (is(child, "parent")) bone->parentName = child.getValue();
        else if (is(child, "display_data")) {
            forEachChild(child, [&](const Node& d) {
                // Each reader returns a new record with one reference, which must be given up once
                // the owner has taken the record.
                enterAndRelease(readDisplay(d, context), [&](DisplayData* display) { bone->addDisplayData(display); });
            });
        }
    });
    return bone;
}

ArmatureData* readArmature(const Node& entry, ArmatureFileContext& context)
{
    auto* armature = new (std::nothrow) ArmatureData();
    if (!armature) return nullptr;
    // The version has to be set before the bones are read, because readTransform() picks the
    // colour layout by it. It also stays in the context after this call, where the animation
    // readers find it; with several armatures in a file, the last one read decides.
    context.dataVersion = number(entry.getChild(1));
    armature->dataVersion = context.dataVersion;
    armature->name = entry.getChild(2).getValue();
    // By position, child 1 is the version, child 2 the name and child 3 the list of bones.
    forEachChild(entry.getChild(3), [&](const Node& b) {
        enterAndRelease(readBone(b, context), [&](BoneData* bone) { armature->addBoneData(bone); });
    });
    return armature;
}

FrameData* readFrame(const Node& entry, const ArmatureFileContext& context)
{
    auto* frame = new (std::nothrow) FrameData();
    if (!frame) return nullptr;
    readTransform(entry, *frame, context);
    // Older files give each frame a length ("dr"), later ones a start index ("fi"). Only the key
    // that fits the version is used; the other is passed over even when present.
    const bool byDuration = context.dataVersion < kArmatureVersionCombined;
    forEachChild(entry, [&](const Node& c) {
        if (is(c, "twE")) frame->tweenEasing = integer(c);
        else if (is(c, "dI")) frame->displayIndex = integer(c);
        else if (is(c, "bd_src")) frame->blendFunc.src = static_cast<std::uint32_t>(integer(c));
        else if (is(c, "bd_dst")) frame->blendFunc.dst = static_cast<std::uint32_t>(integer(c));
        else if (is(c, "tweenFrame")) frame->isTween = flag(c);
        else if (is(c, "evt")) frame->eventName = c.getValue();
        else if (is(c, "dr") && byDuration) frame->duration = clampFrames(integer(c));
        else if (is(c, "fi") && !byDuration) frame->frameIndex = clampFrames(integer(c));
        else if (is(c, "twEP")) forEachChild(c, [&](const Node& p) { frame->easingParams.push_back(number(p)); });
    });
    return frame;
}

MovementBoneData* readMovementBone(const Node& entry, const ArmatureFileContext& context)
{
    auto* bone = new (std::nothrow) MovementBoneData();
    if (!bone) return nullptr;
    const bool byDuration = context.dataVersion < kArmatureVersionCombined;
    forEachChild(entry, [&](const Node& c) {
        if (is(c, "name")) bone->name = c.getValue();
        else if (is(c, "dl")) bone->delay = clampDelay(number(c));
        else if (is(c, "frame_data")) {
            forEachChild(c, [&](const Node& f) {
                FrameData* frame = readFrame(f, context);
                if (!frame) return;
                // A frame with only a duration has no index of its own, so it is placed while the
                // bone holds just the frames before it, and only then added.
                if (byDuration) placeFrameByDuration(*bone, *frame);
                bone->addFrameData(frame);
                frame->release();
            });
        }
    });
    // This runs once all frames are in, and before the closing frame is appended, so it works on
    // just the frames the file listed.
    if (context.dataVersion < 1.0f) unwindSkews(*bone);
    if (byDuration) appendClosingFrame(*bone);
    return bone;
}

MovementData* readMovement(const Node& entry, const ArmatureFileContext& context)
{
    auto* movement = new (std::nothrow) MovementData();
    if (!movement) return nullptr;
    // Unknown keys are skipped, and a plain value given twice keeps the last one. When "lp" is
    // missing altogether, the default of MovementData stands; an "lp" with empty text means
    // looping.
    forEachChild(entry, [&](const Node& c) {
        if (is(c, "name")) movement->name = c.getValue();
        else if (is(c, "lp")) movement->loop = flag(c);
        else if (is(c, "drTW")) movement->durationTween = clampFrames(integer(c));
        else if (is(c, "to")) movement->durationTo = clampFrames(integer(c));
        else if (is(c, "dr")) movement->duration = clampFrames(integer(c));
        else if (is(c, "sc")) movement->scale = clampScale(number(c));
        else if (is(c, "twE")) movement->tweenEasing = integer(c);
        else if (is(c, "mov_bone_data")) {
            forEachChild(c, [&](const Node& b) {
                enterAndRelease(readMovementBone(b, context), [&](MovementBoneData* d) { movement->addMovementBoneData(d); });
            });
        }
    });
    return movement;
}

AnimationData* readAnimation(const Node& entry, const ArmatureFileContext& context)
{
    auto* animation = new (std::nothrow) AnimationData();
    if (!animation) return nullptr;
    // The name may stand before or after the movements, as it serves as the manager's key only
    // after the whole entry has been read.
    forEachChild(entry, [&](const Node& c) {
        if (is(c, "name")) animation->name = c.getValue();
        else if (is(c, "mov_data")) {
            forEachChild(c, [&](const Node& m) {
                enterAndRelease(readMovement(m, context), [&](MovementData* d) { animation->addMovement(d); });
            });
        }
    });
    return animation;
}

ContourData* readContour(const Node& entry)
{
    auto* contour = new (std::nothrow) ContourData();
    if (!contour) return nullptr;
    forEachChild(entry, [&](const Node& c) {
        if (!is(c, "vertex")) return;
        // Vertices are taken from last to first, so a stored list 0, 1, 2 becomes 2, 1, 0.
        // forEachChild() only runs forwards, so this loop has to charge the visit budget itself.
        for (int i = c.getChildCount(); i-- > 0 && visitsLeft > 0;) {
            --visitsLeft;
            const Node vertex = c.getChild(i);
            // A vertex holds x and y by position, and the content scale is not applied to them.
            contour->addVertex(Vec2(number(vertex.getChild(0)), number(vertex.getChild(1))));
        }
    });
    return contour;
}

TextureData* readTexture(const Node& entry)
{
    auto* texture = new (std::nothrow) TextureData();
    if (!texture) return nullptr;
    // Sizes and pivots are kept as stored: no context is passed in, so neither the content scale
    // nor the data version affects a texture.
    forEachChild(entry, [&](const Node& c) {
        if (is(c, "name")) texture->name = c.getValue();
        else if (is(c, "width")) texture->width = number(c);
        else if (is(c, "height")) texture->height = number(c);
        else if (is(c, "pX")) texture->pivotX = number(c);
        else if (is(c, "pY")) texture->pivotY = number(c);
        else if (is(c, "contour_data")) {
            forEachChild(c, [&](const Node& contour) {
                enterAndRelease(readContour(contour), [&](ContourData* d) { texture->addContourData(d); });
            });
        }
    });
    return texture;
}

}  // namespace data_reader_binary
}  // namespace

bool DataReaderHelper::addDataFromBinaryCache(const std::uint8_t* bytes, std::size_t size, ArmatureFileContext& context)
{
    using namespace data_reader_binary;
    BinaryJsonLoader loader;
    if (!loader.readBinaryBuffer(bytes, size)) return false;
    const Node root = loader.getRootNode();
    // Both early failures come before anything is registered, so a false result leaves the manager
    // as it was.
    if (root.getType() != Node::Object) return false;

    // Reset for each file, so that one without "content_scale" does not inherit the scale of the
    // file before it.
    context.contentScale = 1;
    // A body of 1600 bytes can hold about 100 nodes and gets 4 * (1600 / 16 + 1) = 404 visits. The
    // added 1 leaves even a tiny body some budget.
    visitsLeft = kVisitsPerNode * (loader.getBodySize() / kNodeBytes + 1);
    ArmatureDataManager* manager = ArmatureDataManager::getInstance();
    // Sections take effect in stored order: "content_scale" reaches only the armatures after it,
    // and the animations use the version left by the armatures before them.
    forEachChild(root, [&](const Node& section) {
        if (is(section, "content_scale")) {
            context.contentScale = number(section);
        } else if (is(section, "armature_data")) {
            forEachChild(section, [&](const Node& e) {
                enterAndRelease(readArmature(e, context), [&](ArmatureData* d) { manager->addArmatureData(d->name, d, context.fileName); });
            });
        } else if (is(section, "animation_data")) {
            forEachChild(section, [&](const Node& e) {
                enterAndRelease(readAnimation(e, context),
                                [&](AnimationData* d) { manager->addAnimationData(d->name, d, context.fileName); });
            });
        } else if (is(section, "texture_data")) {
            forEachChild(section, [&](const Node& e) {
                enterAndRelease(readTexture(e), [&](TextureData* d) { manager->addTextureData(d->name, d, context.fileName); });
            });
        }
    });
    // Running out of budget is not a failure: what was read so far stays registered and the result
    // is still true.
    if (visitsLeft <= 0) {
        log("Armature file %s names its entries more often than it holds them; the rest is left out",
            context.fileName.c_str());
    }
    // The skeleton data is already registered here, so leaving out the images still counts as
    // success.
    if (!manager->isAutoLoadSpriteFile()) return true;
    // The sheets are loaded in a second pass over the root, which draws on what is left of the
    // same budget; if that is used up, none are loaded.
    forEachChild(root, [&](const Node& section) {
        if (!is(section, "config_file_path")) return;
        forEachChild(section, [&](const Node& path) {
            // One listed path stands for two files: with base path "a/", the entry "hero.plist"
            // gives "a/hero.plist" and "a/hero.png".
            const std::string stem = context.basePath + withoutExtension(path.getValue());
            manager->addSpriteFrameFromFile(stem + ".plist", stem + ".png", context.fileName);
        });
    });
    return true;
}

}  // namespace engine::studio
