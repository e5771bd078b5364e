#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"

namespace engine {

/// An ordered list of reference-counted objects that owns one reference to each element it
/// holds: every operation that stores a pointer retains it, every one that drops a pointer
/// releases it. T is a pointer to a Ref-derived class (Vector<Node*>).
///
/// Null pointers are never stored (adding one is logged and ignored). Lookups by index return
/// nullptr when the index is out of range.
template <class T>
class Vector {
    static_assert(std::is_pointer<T>::value, "Vector holds pointers to Ref-derived objects");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    /// An empty vector with room for `capacity` elements.
    explicit Vector(std::size_t capacity) { _data.reserve(capacity); }
    /// A vector holding (and retaining) `objects` in order.
    Vector(std::initializer_list<T> objects)
    {
        _data.reserve(objects.size());
        for (T object : objects) pushBack(object);
    }
    ~Vector() { clear(); }

    /// Copies the pointers and retains each.
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    /// Takes over the other's storage without touching reference counts; the other is left empty.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }

    /// Releases the old elements, then copies and retains the other's.
    Vector& operator=(const Vector& other)
    {
        if (this != &other) {
            std::vector<T> old = std::move(_data);
            _data = other._data;
            retainAll();
            releaseEach(old);
        }
        return *this;
    }

    /// Releases the old elements, then takes over the other's storage; the other is left empty.
    Vector& operator=(Vector&& other) noexcept
    {
        if (this != &other) {
            std::vector<T> old = std::move(_data);
            _data = std::move(other._data);
            other._data.clear();
            releaseEach(old);
        }
        return *this;
    }

    // ---- iteration --------------------------------------------------------------------------
    iterator begin() { return _data.begin(); }
    const_iterator begin() const { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator end() const { return _data.end(); }
    const_iterator cbegin() const { return _data.cbegin(); }
    const_iterator cend() const { return _data.cend(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    // ---- size -------------------------------------------------------------------------------
    /// Makes room for `capacity` elements.
    void reserve(std::size_t capacity) { _data.reserve(capacity); }
    /// Number of elements there is room for.
    std::size_t capacity() const { return _data.capacity(); }
    /// Number of elements.
    std::size_t size() const { return _data.size(); }
    /// Whether the vector holds no element.
    bool empty() const { return _data.empty(); }
    /// Gives back unused room.
    void shrinkToFit() { _data.shrink_to_fit(); }

    // ---- access -----------------------------------------------------------------------------
    /// The element at `index`, or nullptr when the index is out of range.
    T at(std::size_t index) const { return index < _data.size() ? _data[index] : nullptr; }
    /// The first element, or nullptr when empty.
    T front() const { return _data.empty() ? nullptr : _data.front(); }
    /// The last element, or nullptr when empty.
    T back() const { return _data.empty() ? nullptr : _data.back(); }
    /// Index of the first occurrence of `object`, or -1 when absent.
    std::ptrdiff_t getIndex(T object) const
    {
        auto found = std::find(_data.begin(), _data.end(), object);
        return found == _data.end() ? -1 : found - _data.begin();
    }
    /// Iterator to the first occurrence of `object`, or end().
    iterator find(T object) { return std::find(_data.begin(), _data.end(), object); }
    const_iterator find(T object) const { return std::find(_data.begin(), _data.end(), object); }
    /// Whether `object` is held.
    bool contains(T object) const { return find(object) != _data.end(); }
    /// Whether both hold the same pointers in the same order.
    bool equals(const Vector& other) const { return _data == other._data; }
    /// The underlying list (read-only).
    const std::vector<T>& data() const { return _data; }

    // ---- adding -----------------------------------------------------------------------------
    /// Appends and retains `object`; a null pointer is ignored.
    void pushBack(T object)
    {
        if (!acceptable(object)) return;
        _data.push_back(object);
        object->retain();
    }

    /// Appends (and retains) every element of `other`, in order.
    void pushBack(const Vector& other)
    {
        std::vector<T> incoming = other._data;  // `other` may be this vector
        _data.reserve(_data.size() + incoming.size());
        for (T object : incoming) pushBack(object);
    }

    /// Inserts and retains `object` before `index` (at the end when index >= size()).
    void insert(std::size_t index, T object)
    {
        if (!acceptable(object)) return;
        _data.insert(_data.begin() + static_cast<std::ptrdiff_t>(std::min(index, _data.size())), object);
        object->retain();
    }

    // ---- removing ---------------------------------------------------------------------------
    /// Removes and releases the last element; nothing when empty.
    void popBack()
    {
        if (_data.empty()) return;
        T last = _data.back();
        _data.pop_back();
        last->release();
    }

    /// Removes the first occurrence of `object` (every occurrence when `removeAll`), releasing
    /// once per removed slot; nothing when absent.
    void eraseObject(T object, bool removeAll = false)
    {
        if (removeAll) {
            auto tail = std::remove(_data.begin(), _data.end(), object);
            auto removed = static_cast<std::size_t>(_data.end() - tail);
            _data.erase(tail, _data.end());
            for (std::size_t i = 0; i < removed; ++i) object->release();
        } else {
            auto found = find(object);
            if (found != _data.end()) erase(found);
        }
    }

    /// Removes and releases the element at `position`; returns the iterator after it.
    iterator erase(iterator position)
    {
        T object = *position;
        iterator next = _data.erase(position);
        object->release();
        return next;
    }

    /// Removes and releases the elements of [first, last); returns the iterator after them.
    iterator erase(iterator first, iterator last)
    {
        std::vector<T> removed(first, last);
        iterator next = _data.erase(first, last);
        releaseEach(removed);
        return next;
    }

    /// Removes and releases the element at `index`; returns the iterator after it, or end()
    /// when the index is out of range (nothing removed).
    iterator erase(std::size_t index)
    {
        if (index >= _data.size()) return _data.end();
        return erase(_data.begin() + static_cast<std::ptrdiff_t>(index));
    }

    /// Releases every element and empties the vector.
    void clear()
    {
        std::vector<T> old = std::move(_data);
        _data.clear();
        releaseEach(old);
    }

    // ---- rearranging ------------------------------------------------------------------------
    /// Swaps the first occurrences of two held objects; nothing when either is absent.
    void swap(T first, T second)
    {
        auto a = find(first);
        auto b = find(second);
        if (a != _data.end() && b != _data.end()) std::iter_swap(a, b);
    }

    /// Swaps the elements at two indices; nothing when either is out of range.
    void swap(std::size_t first, std::size_t second)
    {
        if (first < _data.size() && second < _data.size()) std::swap(_data[first], _data[second]);
    }

    /// Stores `object` at `index`, releasing the element it replaces; nothing when the index is
    /// out of range or the object is null.
    void replace(std::size_t index, T object)
    {
        if (index >= _data.size() || !acceptable(object)) return;
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }

    /// Reverses the order of the elements.
    void reverse() { std::reverse(_data.begin(), _data.end()); }

private:
    static bool acceptable(T object)
    {
        if (object) return true;
        log("Vector: a null object was not added");
        return false;
    }

    void retainAll()
    {
        for (T object : _data) object->retain();
    }

    static void releaseEach(const std::vector<T>& objects)
    {
        for (T object : objects) object->release();
    }

    std::vector<T> _data;
};

}  // namespace engine
