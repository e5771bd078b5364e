#pragma once

#include "math/Vec2.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace engine {

class Touch;

/// Maps the platform's touch ids to a fixed number of slots, each holding the `Touch` that
/// listeners see; the touch's id is its slot number. Slots are taken lowest first and freed
/// when the touch ends or is cancelled. The table owns one reference to each touch it holds.
///
/// Invariant: an id is in the map exactly while its slot holds a touch, so an unknown id in
/// any call is skipped on its own and never affects the other entries of that call.
class TouchSlotTable {
public:
    /// Number of slots: the most touches tracked at once.
    static constexpr int kSlotCount = 15;

    /// One entry of a platform touch call: the platform's id and the point in design points.
    struct Entry {
        std::intptr_t id = 0;
        Vec2 point;
    };

    TouchSlotTable() = default;
    /// Releases every touch still held.
    ~TouchSlotTable();
    TouchSlotTable(const TouchSlotTable&) = delete;
    TouchSlotTable& operator=(const TouchSlotTable&) = delete;

    /// The table shared by the process's views (there is one view per run).
    static TouchSlotTable& shared();

    /// Gives each new id a free slot and a new touch at its point; ids already held and ids
    /// for which no slot is free are skipped. Returns the new touches, in entry order.
    std::vector<Touch*> begin(const std::vector<Entry>& entries);

    /// Moves the touches of the known ids to their points; unknown ids are skipped. Returns
    /// the moved touches, in entry order.
    std::vector<Touch*> move(const std::vector<Entry>& entries);

    /// Moves the touches of the known ids to their points and frees their slots; unknown ids
    /// are skipped. Returns the removed touches, in entry order: the table's reference passes
    /// to the caller, who releases each once after dispatching them.
    std::vector<Touch*> remove(const std::vector<Entry>& entries);

    /// The touch in `slot`, or nullptr when the slot is free or out of range.
    Touch* getTouchInSlot(int slot) const;

    /// Whether the platform id currently holds a slot.
    bool hasId(std::intptr_t id) const { return _slotById.count(id) != 0; }

    /// Number of slots in use.
    int getUsedSlotCount() const { return static_cast<int>(_slotById.size()); }

    /// Frees every slot and releases the touches held.
    void clear();

private:
    int takeFreeSlot();

    std::array<Touch*, kSlotCount> _touches{};
    std::uint32_t _usedSlotMask = 0;
    std::map<std::intptr_t, int> _slotById;
};

}  // namespace engine
