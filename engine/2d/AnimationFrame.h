#pragma once

#include "base/Ref.h"
#include "base/Value.h"

namespace engine {

class SpriteFrame;

/// One picture of a frame animation: a sprite frame shown for a number of delay units, with
/// optional data handed to listeners when it is shown.
class AnimationFrame : public Ref, public Clonable {
public:
    /// A frame showing `spriteFrame`; autoreleased, null when allocation fails.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    ~AnimationFrame() override;

    /// Retains the sprite frame and stores the delay and user info; true.
    bool initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo);

    /// The picture shown.
    SpriteFrame* getSpriteFrame() const { return _spriteFrame; }
    /// Retains the new sprite frame, then releases the old one.
    void setSpriteFrame(SpriteFrame* frame);
    /// How many delay units the frame stays.
    float getDelayUnits() const { return _delayUnits; }
    /// Sets the delay units.
    void setDelayUnits(float delayUnits) { _delayUnits = delayUnits; }
    /// Data handed to listeners when the frame is shown (usually empty).
    const ValueMap& getUserInfo() const { return _userInfo; }
    /// Replaces the user info.
    void setUserInfo(const ValueMap& userInfo) { _userInfo = userInfo; }

    /// A copy with a cloned sprite frame; autoreleased.
    AnimationFrame* clone() const override;

private:
    SpriteFrame* _spriteFrame = nullptr;
    float _delayUnits = 0;
    ValueMap _userInfo;
};

}  // namespace engine
