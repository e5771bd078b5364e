#pragma once

// The records an armature file describes: skeletons (ArmatureData, BoneData, DisplayData),
// animations (AnimationData, MovementData, MovementBoneData, FrameData) and image placement
// (TextureData, ContourData). Plain records with add and get operations; nothing here draws
// or animates. Lists and maps retain what they hold.

#include <string>
#include <vector>

#include "base/BlendFunc.h"
#include "base/Color.h"
#include "base/Map.h"
#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Vec2.h"

namespace engine::studio {

/// Radians per degree and degrees per radian, as the armature runtime converts them.
constexpr float kArmatureDegreesToRadians = 0.017453292f;
constexpr float kArmatureRadiansToDegrees = 57.29578f;
/// Data version from which frames are stored relative to the bone's rest values.
constexpr float kArmatureVersionCombined = 0.3f;

/// The transform and colour of a bone, a frame or a skin.
class BaseData : public Ref {
public:
    BaseData() = default;
    BaseData(const BaseData& other) : Ref() { copy(&other); }
    BaseData& operator=(const BaseData& other)
    {
        copy(&other);
        return *this;
    }

    /// Copies the transform, tween rotation and colour of `other` (nothing for null).
    virtual void copy(const BaseData* other);
    /// Makes this record the difference `to - from`; with `limit`, skews are kept within half a
    /// turn; the tween rotation of `to` adds whole turns.
    virtual void subtract(const BaseData* from, const BaseData* to, bool limit);
    /// Sets the four channels.
    virtual void setColor(const Color4B& color);
    /// The four channels, each cut to its low byte.
    virtual Color4B getColor() const;

    float x = 0, y = 0;
    int zOrder = 0;
    float skewX = 0, skewY = 0;
    float scaleX = 1, scaleY = 1;
    float tweenRotate = 0;
    bool useColor = false;
    int a = 255, r = 255, g = 255, b = 255;
};

/// Display kinds of a bone.
enum DisplayType { CS_DISPLAY_SPRITE = 0, CS_DISPLAY_ARMATURE = 1, CS_DISPLAY_PARTICLE = 2, CS_DISPLAY_MAX = 3 };

/// One display option of a bone.
class DisplayData : public Ref {
public:
    /// Copies the name and type.
    virtual void copy(const DisplayData* other);

    int displayType = CS_DISPLAY_MAX;
    std::string displayName;
};

/// A sprite display: a sprite frame name and its placement on the bone.
class SpriteDisplayData : public DisplayData {
public:
    SpriteDisplayData() { displayType = CS_DISPLAY_SPRITE; }
    /// Name and type; the skin placement too when `other` is a sprite display.
    void copy(const DisplayData* other) override;

    BaseData skinData;
};

/// A nested armature display (its name names armature data).
class ArmatureDisplayData : public DisplayData {
public:
    ArmatureDisplayData() { displayType = CS_DISPLAY_ARMATURE; }
};

/// A particle display (its name is the particle property list's path).
class ParticleDisplayData : public DisplayData {
public:
    ParticleDisplayData() { displayType = CS_DISPLAY_PARTICLE; }
};

/// The rest transform of one bone, its parent's name and its display options.
class BoneData : public BaseData {
public:
    /// True.
    virtual bool init() { return true; }
    /// Appends a display option (nothing for null).
    void addDisplayData(DisplayData* displayData) { displayDataList.pushBack(displayData); }
    /// Option `index`, or null outside the list.
    DisplayData* getDisplayData(int index) const;

    std::string name;
    std::string parentName;
    Vector<DisplayData*> displayDataList;
};

/// A skeleton: bones by name.
class ArmatureData : public Ref {
public:
    /// True.
    bool init() { return true; }
    /// Enters the bone under its own name (replacing one of that name).
    void addBoneData(BoneData* boneData);
    /// The bone of that name, or null.
    BoneData* getBoneData(const std::string& boneName) const { return boneDataDic.at(boneName); }

    std::string name;
    Map<std::string, BoneData*> boneDataDic;
    float dataVersion = 0.1f;
};

/// One key frame of one bone in one movement.
class FrameData : public BaseData {
public:
    /// Transform and colour, then (from a frame) duration, display index, easing with its own
    /// copy of the parameters, blend function and tween flag; index and names stay.
    void copy(const BaseData* other) override;

    int frameIndex = 0;
    int duration = 1;
    int tweenEasing = 0;
    std::vector<float> easingParams;  // easingParamCount is its size
    bool isTween = true;
    int displayIndex = 0;
    BlendFunc blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::string eventName;
    std::string movementName;
    std::string soundName;
    std::string soundEffectName;
};

/// The frames of one bone in one movement.
class MovementBoneData : public Ref {
public:
    /// True.
    bool init() { return true; }
    /// Appends a frame (nothing for null).
    void addFrameData(FrameData* frameData) { frameList.pushBack(frameData); }
    /// Frame `index`, or null outside the list.
    FrameData* getFrameData(int index) const;

    float delay = 0;
    float scale = 1;
    float duration = 0;
    std::string name;
    Vector<FrameData*> frameList;
};

/// One movement (an animation clip).
class MovementData : public Ref {
public:
    /// Enters the bone's frames under their name.
    void addMovementBoneData(MovementBoneData* movementBoneData);
    /// The bone's frames, or null.
    MovementBoneData* getMovementBoneData(const std::string& boneName) const
    {
        return movementBoneDataDic.at(boneName);
    }

    std::string name;
    int duration = 0;
    float scale = 1;
    int durationTo = 0;
    int durationTween = 0;
    bool loop = true;
    int tweenEasing = 0;
    Map<std::string, MovementBoneData*> movementBoneDataDic;
};

/// The movements of one armature.
class AnimationData : public Ref {
public:
    /// Enters the movement under its name and appends the name to the name list.
    void addMovement(MovementData* movementData);
    /// The movement of that name, or null.
    MovementData* getMovement(const std::string& movementName) const { return movementDataDic.at(movementName); }
    /// Number of names in the name list.
    int getMovementCount() const { return static_cast<int>(movementNames.size()); }

    std::string name;
    Map<std::string, MovementData*> movementDataDic;
    std::vector<std::string> movementNames;
};

/// One collision contour.
class ContourData : public Ref {
public:
    /// True.
    virtual bool init() { return true; }
    /// Appends a corner.
    virtual void addVertex(const Vec2& vertex) { vertexList.push_back(vertex); }

    std::vector<Vec2> vertexList;
};

/// Placement data of one image: pivot and collision contours.
class TextureData : public Ref {
public:
    /// True.
    virtual bool init() { return true; }
    /// Appends a contour (nothing for null).
    void addContourData(ContourData* contourData) { contourDataList.pushBack(contourData); }
    /// Contour `index`, or null outside the list.
    ContourData* getContourData(int index) const { return contourDataList.at(static_cast<std::size_t>(index)); }

    float height = 0;
    float width = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;
    Vector<ContourData*> contourDataList;
};

}  // namespace engine::studio
