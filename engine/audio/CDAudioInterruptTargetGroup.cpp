/*
 * Passes one mute flag and one enabled flag on to borrowed targets; as a group is itself a target,
 * groups can nest.
 */
#include "audio/CDAudioInterruptTargetGroup.h"

#include <algorithm>

namespace LegacyAudio {

void CDAudioInterruptTargetGroup::addAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    // The newcomer is aligned here because the setters below skip an unchanged value and would
    // leave it out of step until the next change.
    target->setMute(_mute);
    target->setEnabled(_enabled);
    _children.push_back(target);
}

void CDAudioInterruptTargetGroup::removeAudioInterruptTarget(CDAudioInterruptProtocol* target)
{
    const auto found = std::find(_children.begin(), _children.end(), target);
    if (found != _children.end()) _children.erase(found);
}

void CDAudioInterruptTargetGroup::setMute(bool mute)
{
    if (mute == _mute) return;
    _mute = mute;
    for (CDAudioInterruptProtocol* child : _children) child->setMute(mute);
}

void CDAudioInterruptTargetGroup::setEnabled(bool enabled)
{
    if (enabled == _enabled) return;
    _enabled = enabled;
    for (CDAudioInterruptProtocol* child : _children) child->setEnabled(enabled);
}

}  // namespace LegacyAudio
