/*
 * Implements two growable arrays on the C heap: one that holds a reference on each object it
 * stores, and one of plain pointer-sized values. Both use the same allocation and growth helpers,
 * which double the block and change the record only once the memory is there. The object functions
 * build on each other: the WithResize variants reserve room and then call the plain append, and
 * freeing goes through the function that releases the objects. Apart from the two free functions,
 * callers must pass a non-null array.
 */
#include "base/ccArray.h"

#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/Ref.h"

namespace engine {

namespace {
namespace cc_array {

// Growth multiplies by two, so a capacity of 0 could never grow. A request of 0 or -3 gives 7, a
// request of 20 stays 20.
std::int64_t carrayEffectiveCapacity(std::int64_t capacity)
{
    return capacity > 0 ? capacity : kCArrayDefaultCapacity;
}

std::size_t carrayBytes(std::int64_t slots)
{
    return static_cast<std::size_t>(slots) * sizeof(void*);
}

// Reallocates `block` to hold `newCapacity` slots, zero-filling the new ones; returns false and
// leaves the block alone when memory runs out.
template <typename Slot>
bool carrayGrowBlock(Slot*& block, std::int64_t oldCapacity, std::int64_t newCapacity)
{
    // The result goes into a local first: on failure realloc returns null and the old block stays
    // valid, so assigning straight to `block` would lose it.
    auto* grown = static_cast<Slot*>(std::realloc(block, carrayBytes(newCapacity)));
    if (!grown) {
        log("ccArray: out of memory growing to %lld slots", static_cast<long long>(newCapacity));
        return false;
    }
    // realloc leaves the added slots undefined. Growing from 7 to 14 clears slots 7 to 13.
    std::memset(grown + oldCapacity, 0, carrayBytes(newCapacity - oldCapacity));
    block = grown;
    return true;
}

// Allocates a record of type Record with a block of `capacity` slots.
template <typename Record, typename Slot>
Record* carrayAllocate(std::int64_t capacity, Slot* Record::*block)
{
    capacity = carrayEffectiveCapacity(capacity);
    auto* record = static_cast<Record*>(std::malloc(sizeof(Record)));
    auto* slots = static_cast<Slot*>(std::calloc(static_cast<std::size_t>(capacity), sizeof(Slot)));
    if (!record || !slots) {
        std::free(record);
        std::free(slots);
        log("ccArray: out of memory for %lld slots", static_cast<long long>(capacity));
        return nullptr;
    }
    record->count = 0;
    record->capacity = capacity;
    record->*block = slots;
    return record;
}

}  // namespace cc_array
}  // namespace

// ---- object arrays ------------------------------------------------------------------------------

ccArray* ccArrayNew(std::int64_t capacity)
{
    return cc_array::carrayAllocate(capacity, &ccArray::objects);
}

void ccArrayFree(ccArray*& array)
{
    if (!array) return;
    // Must come before the block is freed, since the objects to release are read from it.
    ccArrayRemoveAllObjects(array);
    std::free(array->objects);
    std::free(array);
    array = nullptr;
}

bool ccArrayDoubleCapacity(ccArray* array)
{
    // realloc may move the block, so a pointer into `objects` taken earlier is stale after this.
    if (!cc_array::carrayGrowBlock(array->objects, array->capacity, array->capacity * 2)) return false;
    array->capacity *= 2;
    return true;
}

bool ccArrayEnsureExtraCapacity(ccArray* array, std::int64_t extra)
{
    // With capacity 7, count 6 and extra 10, 16 slots are needed, so the capacity goes to 14 and
    // then 28.
    while (array->capacity < array->count + extra) {
        if (!ccArrayDoubleCapacity(array)) return false;
    }
    return true;
}

std::int64_t ccArrayGetIndexOfObject(const ccArray* array, const Ref* object)
{
    for (std::int64_t i = 0; i < array->count; ++i) {
        if (array->objects[i] == object) return i;
    }
    return -1;
}

bool ccArrayContainsObject(const ccArray* array, const Ref* object)
{
    return ccArrayGetIndexOfObject(array, object) != -1;
}

void ccArrayAppendObject(ccArray* array, Ref* object)
{
    if (array->count == array->capacity && !ccArrayDoubleCapacity(array)) return;
    if (object) object->retain();
    array->objects[array->count++] = object;
}

void ccArrayAppendObjectWithResize(ccArray* array, Ref* object)
{
    if (ccArrayEnsureExtraCapacity(array, 1)) ccArrayAppendObject(array, object);
}

void ccArrayAppendArray(ccArray* array, const ccArray* other)
{
    // `other` may be `array` itself: take its count once.
    const std::int64_t count = other->count;
    // `other->objects` is read anew each turn, so appending an array to itself works even after
    // growth has moved the block.
    for (std::int64_t i = 0; i < count; ++i) ccArrayAppendObject(array, other->objects[i]);
}

void ccArrayAppendArrayWithResize(ccArray* array, const ccArray* other)
{
    if (ccArrayEnsureExtraCapacity(array, other->count)) ccArrayAppendArray(array, other);
}

void ccArrayRemoveObjectAtIndex(ccArray* array, std::int64_t index, bool release)
{
    if (index < 0 || index >= array->count) return;
    Ref* removed = array->objects[index];
    --array->count;
    // The count is already lowered here: removing index 1 of 4 moves 3 - 1 = 2 slots.
    std::memmove(array->objects + index, array->objects + index + 1,
                 cc_array::carrayBytes(array->count - index));
    array->objects[array->count] = nullptr;
    // Released last, when the array is consistent again, because this may run a destructor that
    // uses the array. With `release` false the array's reference passes to the caller.
    if (release && removed) removed->release();
}

void ccArrayRemoveObject(ccArray* array, Ref* object, bool release)
{
    // An absent object gives index -1, which the range check there turns into no action.
    ccArrayRemoveObjectAtIndex(array, ccArrayGetIndexOfObject(array, object), release);
}

void ccArrayRemoveAllObjects(ccArray* array)
{
    while (array->count > 0) {
        // The slot leaves the array before its object is released, so a destructor sees a valid,
        // shorter array.
        Ref* last = array->objects[--array->count];
        array->objects[array->count] = nullptr;
        if (last) last->release();
    }
}

// ---- value arrays -------------------------------------------------------------------------------

ccCArray* ccCArrayNew(std::int64_t capacity)
{
    return cc_array::carrayAllocate(capacity, &ccCArray::values);
}

void ccCArrayFree(ccCArray* array)
{
    if (!array) return;
    std::free(array->values);
    std::free(array);
}

bool ccCArrayInsertValueAtIndex(ccCArray* array, void* value, std::int64_t index)
{
    // Grows one insertion early: with capacity 7, the insert at count 6 already doubles to 14, so
    // a spare slot remains after each successful insert.
    if (array->count + 1 >= array->capacity) {
        if (!cc_array::carrayGrowBlock(array->values, array->capacity, array->capacity * 2)) return false;
        array->capacity *= 2;
    }
    if (index < 0) index = 0;
    if (index > array->count) index = array->count;
    std::memmove(array->values + index + 1, array->values + index,
                 cc_array::carrayBytes(array->count - index));
    array->values[index] = value;
    ++array->count;
    return true;
}

void ccCArrayRemoveValueAtIndex(ccCArray* array, std::int64_t index)
{
    if (index < 0 || index >= array->count) return;
    --array->count;
    std::memmove(array->values + index, array->values + index + 1,
                 cc_array::carrayBytes(array->count - index));
}

}  // namespace engine
