#pragma once

#include <cstddef>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Log.h"
#include "base/Ref.h"

namespace engine {

/// A hash map from keys to reference-counted objects that owns one reference to each value it
/// holds: storing a value retains it, dropping one releases it. V is a pointer to a Ref-derived
/// class (Map<std::string, Texture2D*>). Null values are never stored; at() returns nullptr for
/// a missing key.
template <class K, class V>
class Map {
    static_assert(std::is_pointer<V>::value, "Map holds pointers to Ref-derived objects");

public:
    using RefMap = std::unordered_map<K, V>;
    using iterator = typename RefMap::iterator;
    using const_iterator = typename RefMap::const_iterator;

    Map() { _data.max_load_factor(1.0f); }
    /// An empty map with room for `capacity` entries.
    explicit Map(std::size_t capacity) : Map() { _data.reserve(capacity); }
    ~Map() { clear(); }

    /// Copies the entries and retains each value.
    Map(const Map& other) : _data(other._data) { retainAll(); }
    /// Takes over the other's entries without touching reference counts; the other is left empty.
    Map(Map&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }

    /// Releases the old values, then copies (and retains) the other's entries.
    Map& operator=(const Map& other)
    {
        if (this != &other) {
            RefMap old = std::move(_data);
            _data = other._data;
            retainAll();
            releaseEach(old);
        }
        return *this;
    }

    /// Releases the old values, then takes over the other's entries; the other is left empty.
    Map& operator=(Map&& other) noexcept
    {
        if (this != &other) {
            RefMap old = std::move(_data);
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

    // ---- size -------------------------------------------------------------------------------
    /// Number of entries.
    std::size_t size() const { return _data.size(); }
    /// Whether the map holds no entry.
    bool empty() const { return _data.empty(); }
    /// Makes room for `capacity` entries.
    void reserve(std::size_t capacity) { _data.reserve(capacity); }

    // ---- access -----------------------------------------------------------------------------
    /// Every key, in iteration order.
    std::vector<K> keys() const
    {
        std::vector<K> result;
        result.reserve(_data.size());
        for (const auto& entry : _data) result.push_back(entry.first);
        return result;
    }

    /// The keys under which `object` is stored, in iteration order.
    std::vector<K> keys(V object) const
    {
        std::vector<K> result;
        for (const auto& entry : _data) {
            if (entry.second == object) result.push_back(entry.first);
        }
        return result;
    }

    /// The value stored under `key`, or nullptr when there is none.
    V at(const K& key) const
    {
        auto found = _data.find(key);
        return found == _data.end() ? nullptr : found->second;
    }

    /// Iterator to the entry of `key`, or end().
    iterator find(const K& key) { return _data.find(key); }
    const_iterator find(const K& key) const { return _data.find(key); }
    /// Whether an entry is stored under `key`.
    bool contains(const K& key) const { return _data.find(key) != _data.end(); }

    // ---- changing ---------------------------------------------------------------------------
    /// Stores `object` under `key`: retains it first, then releases the value it replaces (so
    /// storing the value already there leaves its count unchanged). A null value is ignored.
    void insert(const K& key, V object)
    {
        if (!object) {
            log("Map: a null value was not stored");
            return;
        }
        object->retain();
        K storedKey = key;  // `key` may belong to the entry that erase() destroys
        erase(storedKey);
        _data.emplace(std::move(storedKey), object);
    }

    /// Removes the entry of `key` and releases its value; returns whether an entry was removed.
    bool erase(const K& key)
    {
        auto found = _data.find(key);
        if (found == _data.end()) return false;
        erase(found);
        return true;
    }

    /// Removes the entry at `position` and releases its value; returns the iterator after it.
    iterator erase(const_iterator position)
    {
        V object = position->second;
        iterator next = _data.erase(position);
        object->release();
        return next;
    }

    /// Removes the entries of every key in `keys` (missing keys are skipped).
    void erase(const std::vector<K>& keys)
    {
        for (const K& key : keys) erase(key);
    }

    /// Releases every value and empties the map.
    void clear()
    {
        RefMap old = std::move(_data);
        _data.clear();
        releaseEach(old);
    }

private:
    void retainAll()
    {
        for (const auto& entry : _data) entry.second->retain();
    }

    static void releaseEach(const RefMap& entries)
    {
        for (const auto& entry : entries) entry.second->release();
    }

    RefMap _data;
};

}  // namespace engine
