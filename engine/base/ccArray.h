#pragma once

#include <cstdint>

namespace engine {

class Ref;

/// A growable C array of object pointers; every used slot holds one reference to its object.
/// Record and block live on the C heap. The capacity only grows, by doubling.
struct ccArray {
    std::int64_t count;     ///< used slots
    std::int64_t capacity;  ///< slots in the block
    Ref** objects;          ///< block of `capacity` pointers
};

/// A growable C array of plain pointer-sized values (not reference counted).
struct ccCArray {
    std::int64_t count;
    std::int64_t capacity;
    void** values;
};

/// Capacity of an array asked for with capacity 0.
constexpr std::int64_t kCArrayDefaultCapacity = 7;

// ---- object arrays ------------------------------------------------------------------------------

/// A new empty array with room for `capacity` objects (7 when 0 or less), zero-filled; nullptr
/// when memory runs out.
ccArray* ccArrayNew(std::int64_t capacity);

/// Releases every object, frees the array and sets `array` to nullptr; nothing for nullptr.
void ccArrayFree(ccArray*& array);

/// Doubles the capacity; returns false (array unchanged) when memory runs out.
bool ccArrayDoubleCapacity(ccArray* array);

/// Doubles the capacity until `extra` more objects fit; returns false when memory runs out.
bool ccArrayEnsureExtraCapacity(ccArray* array, std::int64_t extra);

/// Index of the first slot holding `object`, or -1.
std::int64_t ccArrayGetIndexOfObject(const ccArray* array, const Ref* object);

/// Whether any slot holds `object`.
bool ccArrayContainsObject(const ccArray* array, const Ref* object);

/// Retains `object` and stores it after the last used slot. The caller makes room first; a full
/// array is grown rather than overrun.
void ccArrayAppendObject(ccArray* array, Ref* object);

/// Makes room for one more object, then appends it (retained).
void ccArrayAppendObjectWithResize(ccArray* array, Ref* object);

/// Appends (and retains) every object of `other`, in order; the caller makes room first.
void ccArrayAppendArray(ccArray* array, const ccArray* other);

/// Makes room for every object of `other`, then appends them (retained).
void ccArrayAppendArrayWithResize(ccArray* array, const ccArray* other);

/// Removes the slot at `index`, releasing its object when `release` is true; the following
/// slots move down. Nothing when the index is out of range.
void ccArrayRemoveObjectAtIndex(ccArray* array, std::int64_t index, bool release = true);

/// Removes the first slot holding `object` (see ccArrayRemoveObjectAtIndex); nothing when absent.
void ccArrayRemoveObject(ccArray* array, Ref* object, bool release = true);

/// Releases the objects from the last to the first; the capacity stays.
void ccArrayRemoveAllObjects(ccArray* array);

// ---- value arrays -------------------------------------------------------------------------------

/// A new empty value array with room for `capacity` values (7 when 0 or less); the block is not
/// zero-filled. nullptr when memory runs out.
ccCArray* ccCArrayNew(std::int64_t capacity);

/// Frees the array; nothing for nullptr.
void ccCArrayFree(ccCArray* array);

/// Stores `value` at `index` (clamped to the count), moving the later values up; the capacity
/// doubles first when the array is full or would become full. Returns false (array unchanged)
/// when memory runs out.
bool ccCArrayInsertValueAtIndex(ccCArray* array, void* value, std::int64_t index);

/// Removes the value at `index`, moving the later values down; nothing when out of range.
void ccCArrayRemoveValueAtIndex(ccCArray* array, std::int64_t index);

}  // namespace engine
