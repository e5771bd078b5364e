#pragma once

#include <vector>

#include "audio/CDAudioInterruptProtocol.h"

namespace LegacyAudio {

/// Mutes and enables a set of targets together: a target added takes the group's values, and
/// a change of the group's values reaches every target. The targets are not owned; remove a
/// target before destroying it.
class CDAudioInterruptTargetGroup : public CDAudioInterruptProtocol {
public:
    CDAudioInterruptTargetGroup() { _children.reserve(32); }

    /// Gives `target` the group's mute and enabled values and adds it.
    void addAudioInterruptTarget(CDAudioInterruptProtocol* target);
    /// Removes that very target (nothing when it is not in the group).
    void removeAudioInterruptTarget(CDAudioInterruptProtocol* target);

    bool mute() const override { return _mute; }
    /// A new value is stored and sent to every target; the same value does nothing.
    void setMute(bool mute) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

private:
    std::vector<CDAudioInterruptProtocol*> _children;
    bool _mute = false;
    bool _enabled = true;
};

}  // namespace LegacyAudio
