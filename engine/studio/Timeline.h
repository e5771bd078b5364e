#pragma once

#include <cstdint>

#include "base/Ref.h"
#include "base/Vector.h"
#include "studio/Frame.h"

namespace engine {
class Node;
}

namespace engine::studio::timeline {

class ActionTimeline;

/// One track of a layout file's animation: the key frames of one property of the node whose
/// action tag matches. It enters the key frame in force and tweens towards the next one.
class Timeline : public Ref {
public:
    /// An empty track, autoreleased; null on allocation failure.
    static Timeline* create();
    /// Nothing to prepare; true.
    bool init() { return true; }
    ~Timeline() override;

    /// Jumps to `frameIndex` (random access); nothing without frames.
    virtual void gotoFrame(int frameIndex);
    /// Steps forward to `frameIndex`, entering the event frames passed over; a step back finds
    /// the key frame in force as gotoFrame does, handing out only an event on `frameIndex`.
    /// Nothing without frames.
    virtual void stepToFrame(int frameIndex);

    const Vector<Frame*>& getFrames() const { return _frames; }
    /// Appends and retains `frame` and records this track in it.
    virtual void addFrame(Frame* frame);
    /// Inserts `frame` at `index` (at the end when past it) and records this track in it.
    virtual void insertFrame(Frame* frame, int index);
    /// Removes the first occurrence of `frame` and clears its track; nothing when absent.
    virtual void removeFrame(Frame* frame);

    void setActionTag(int tag) { _actionTag = tag; }
    int getActionTag() const { return _actionTag; }
    /// Records `node` and hands it to every frame held now.
    virtual void setNode(Node* node);
    Node* getNode() const { return _node; }
    void setActionTimeline(ActionTimeline* timeline) { _actionTimeline = timeline; }
    ActionTimeline* getActionTimeline() const { return _actionTimeline; }

    /// A new autoreleased track with the same tag and clones of every frame; null on failure.
    virtual Timeline* clone();

protected:
    /// Tweens the key frame in force by the fraction of the way to the next one.
    virtual void apply(std::uint32_t frameIndex);
    /// Finds the key frame in force at `frameIndex` by binary search and enters it when needed.
    virtual void binarySearchKeyFrame(std::uint32_t frameIndex);
    /// Walks forward to the key frame in force at `frameIndex`.
    virtual void updateCurrentKeyFrame(std::uint32_t frameIndex);

private:
    std::uint32_t frameIndexAt(std::size_t position) const;
    /// The binary search of binarySearchKeyFrame; without `enterEvents` an event frame found
    /// is entered only when it lies on `frameIndex`.
    void findKeyFrame(std::uint32_t frameIndex, bool enterEvents);
    /// Enters `frame`, noting that an entry is under way while it runs.
    void enterKeyFrame(Frame* frame, Frame* next, int frameIndex);

    Vector<Frame*> _frames;
    Frame* _currentKeyFrame = nullptr;
    std::uint32_t _currentKeyFrameIndex = 0;
    std::uint32_t _fromIndex = 0;
    std::uint32_t _toIndex = 0;
    std::uint32_t _betweenDuration = 0;
    int _actionTag = 0;
    /// Counts the jumps (gotoFrame), so a forward walk sees one made by an event's listener.
    unsigned _jumps = 0;
    /// The frame last jumped or stepped to, so a step back is told from a step forward.
    std::uint32_t _frameReached = 0;
    /// Whether a key frame is being entered (its event's listener may jump this track).
    bool _entering = false;
    ActionTimeline* _actionTimeline = nullptr;
    Node* _node = nullptr;
};

}  // namespace engine::studio::timeline
