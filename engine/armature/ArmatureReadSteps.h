#pragma once

// Steps the three armature file forms share (used by DataReaderHelper's sources only).

#include <algorithm>
#include <cmath>
#include <string>

#include "armature/ArmatureDataModel.h"
#include "armature/DataReaderHelper.h"

namespace engine::studio::armature_read {

/// A frame count from a file, kept within [0, kMaxFrames].
inline int clampFrames(double value)
{
    if (!(value > 0)) return 0;  // negative or NaN
    return value > DataReaderHelper::kMaxFrames ? DataReaderHelper::kMaxFrames : static_cast<int>(value);
}

/// Largest speed scale and delay taken from a file (in frames); larger values are clamped.
constexpr double kMaxScale = 1000;

/// A speed scale from a file, kept within [0, kMaxScale].
inline float clampScale(double value)
{
    if (!(value > 0)) return 0;
    return static_cast<float>(value > kMaxScale ? kMaxScale : value);
}

/// A delay from a file, kept within [-kMaxScale, kMaxScale] (NaN gives 0).
inline float clampDelay(double value)
{
    if (!(value == value)) return 0;
    return static_cast<float>(value < -kMaxScale ? -kMaxScale : value > kMaxScale ? kMaxScale : value);
}

/// A colour channel from a file, kept within ±65535 so that channel differences never overflow.
inline int clampChannel(long long value)
{
    return static_cast<int>(value < -65535 ? -65535 : value > 65535 ? 65535 : value);
}

/// A drawing order from a file, kept within ±kMaxFrames so that sums of orders never overflow.
inline int clampOrder(long long value)
{
    const long long limit = DataReaderHelper::kMaxFrames;
    return static_cast<int>(value < -limit ? -limit : value > limit ? limit : value);
}

/// A float from a file with NaN and infinities replaced by `fallback`.
inline float finiteOr(double value, float fallback)
{
    return std::isfinite(value) ? static_cast<float>(value) : fallback;
}

/// Moves each frame's skews by whole turns towards the next frame's, from the last pair to
/// the first, so that tweens take the shorter way.
inline void unwindSkews(MovementBoneData& bone)
{
    constexpr double kPi = 3.141592653589793;
    constexpr double kTwoPi = 6.283185307179586;
    const auto& frames = bone.frameList;
    for (std::size_t k = frames.size(); k-- > 1;) {
        FrameData* current = frames.at(k);
        FrameData* previous = frames.at(k - 1);
        const double differenceX = static_cast<double>(current->skewX) - previous->skewX;
        if (differenceX < -kPi || differenceX > kPi) {
            previous->skewX = static_cast<float>(differenceX < 0 ? previous->skewX - kTwoPi : previous->skewX + kTwoPi);
        }
        const double differenceY = static_cast<double>(current->skewY) - previous->skewY;
        if (differenceY < -kPi || differenceY > kPi) {
            previous->skewY = static_cast<float>(differenceY < 0 ? previous->skewY - kTwoPi : previous->skewY + kTwoPi);
        }
    }
}

/// Appends a copy of the last frame at the bone's duration (nothing without frames).
inline void appendClosingFrame(MovementBoneData& bone)
{
    FrameData* last = bone.frameList.back();
    if (!last) return;
    auto* closing = new (std::nothrow) FrameData();
    if (!closing) return;
    closing->copy(last);
    closing->frameIndex = clampFrames(bone.duration);
    bone.addFrameData(closing);
    closing->release();
}

/// Frames that carry durations only (older data): numbers the frame from the running total.
inline void placeFrameByDuration(MovementBoneData& bone, FrameData& frame)
{
    frame.frameIndex = clampFrames(bone.duration);
    bone.duration = static_cast<float>(clampFrames(static_cast<double>(bone.duration) + frame.duration));
}

/// `path` without its extension (everything from its last "."; unchanged without one).
inline std::string withoutExtension(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

/// Blend factors of the XML "bd" codes.
inline BlendFunc blendFromCode(int code)
{
    switch (code) {
    case 3: return BlendFunc{0x306, 0x303};
    case 5: return BlendFunc{1, 0x301};
    case 8: return BlendFunc{0x302, 1};
    default: return BlendFunc{1, 0x303};
    }
}

/// Enters a read object into the manager under its own name and drops the reader's reference.
template <typename Data, typename Add>
void enterAndRelease(Data* data, Add add)
{
    if (!data) return;
    add(data);
    data->release();
}

}  // namespace engine::studio::armature_read
