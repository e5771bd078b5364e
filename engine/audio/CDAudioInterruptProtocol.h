#pragma once

namespace LegacyAudio {

/// Anything that can be muted and switched off as a whole: the sound-effect engine, its sound
/// sources, long-audio sources, and groups of these.
class CDAudioInterruptProtocol {
public:
    virtual ~CDAudioInterruptProtocol() = default;
    /// Whether it is muted.
    virtual bool mute() const = 0;
    /// Mutes or unmutes it.
    virtual void setMute(bool mute) = 0;
    /// Whether it is enabled.
    virtual bool enabled() const = 0;
    /// Enables or disables it.
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace LegacyAudio
