/*
 * Maps platform touch ids to small slot numbers and owns the touch object in each occupied slot.
 * An id enters through begin, is updated by move and leaves through remove. The slot array, the
 * bit mask and the id map describe the same state, so they must change together.
 */
#include "platform/TouchSlotTable.h"

#include "event/Touch.h"

namespace engine {

TouchSlotTable::~TouchSlotTable()
{
    clear();
}

TouchSlotTable& TouchSlotTable::shared()
{
    static TouchSlotTable table;
    return table;
}

// Takes the lowest free slot, so numbers are reused: with 0, 1 and 2 taken and 1 lifted, the next
// touch gets 1.
int TouchSlotTable::takeFreeSlot()
{
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const std::uint32_t bit = 1u << slot;
        if ((_usedSlotMask & bit) == 0) {
            _usedSlotMask |= bit;
            return slot;
        }
    }
    return -1;
}

std::vector<Touch*> TouchSlotTable::begin(const std::vector<Entry>& entries)
{
    std::vector<Touch*> began;
    for (const Entry& entry : entries) {
        // Also skips an id repeated within this call, since the first entry is already mapped.
        if (hasId(entry.id)) continue;
        const int slot = takeFreeSlot();
        if (slot < 0) continue;  // every slot taken: the touch is dropped
        Touch* touch = new Touch();
        touch->setTouchInfo(slot, entry.point.x, entry.point.y);
        _touches[slot] = touch;
        _slotById.emplace(entry.id, slot);
        began.push_back(touch);
    }
    return began;
}

std::vector<Touch*> TouchSlotTable::move(const std::vector<Entry>& entries)
{
    std::vector<Touch*> moved;
    for (const Entry& entry : entries) {
        const auto found = _slotById.find(entry.id);
        if (found == _slotById.end()) continue;
        Touch* touch = _touches[found->second];
        touch->setTouchInfo(found->second, entry.point.x, entry.point.y);
        moved.push_back(touch);
    }
    return moved;
}

// The returned touches carry their last position and the table's reference; the table has
// forgotten them, so the caller must release them.
std::vector<Touch*> TouchSlotTable::remove(const std::vector<Entry>& entries)
{
    std::vector<Touch*> removed;
    for (const Entry& entry : entries) {
        const auto found = _slotById.find(entry.id);
        if (found == _slotById.end()) continue;
        const int slot = found->second;
        Touch* touch = _touches[slot];
        touch->setTouchInfo(slot, entry.point.x, entry.point.y);
        removed.push_back(touch);
        _touches[slot] = nullptr;
        _usedSlotMask &= ~(1u << slot);
        _slotById.erase(found);
    }
    return removed;
}

Touch* TouchSlotTable::getTouchInSlot(int slot) const
{
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    return _touches[slot];
}

void TouchSlotTable::clear()
{
    for (Touch*& touch : _touches) safeRelease(touch);
    _usedSlotMask = 0;
    _slotById.clear();
}

}  // namespace engine
