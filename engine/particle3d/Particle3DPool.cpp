/*
 * Recycles particles by splicing list nodes between the active and the free list, which allocates
 * nothing and leaves iterators to the other nodes valid. A pass keeps its place in _cursor:
 * retireCurrent() moves it on before unlinking the node, and _cursorAdvanced tells the following
 * next() not to step again.
 */
#include "particle3d/Particle3DPool.h"

#include <iterator>
#include <utility>

#include "particle3d/Particle3D.h"

namespace engine {

Particle3DPool::~Particle3DPool() { destroyAll(); }

Particle3DPool::Particle3DPool(Particle3DPool&& other) noexcept { *this = std::move(other); }

Particle3DPool& Particle3DPool::operator=(Particle3DPool&& other) noexcept {
    if (this != &other) {
        destroyAll();
        _active.splice(_active.end(), other._active);
        _free.splice(_free.end(), other._free);
        // An end iterator belongs to its own list and does not travel with a splice, so both
        // cursors are set anew.
        _cursor = _active.end();
        _cursorAdvanced = false;
        other._cursor = other._active.end();
        other._cursorAdvanced = false;
    }
    return *this;
}

void Particle3DPool::addFree(Particle3D* particle) {
    if (particle) {
        _free.push_back(particle);
    }
}

Particle3D* Particle3DPool::activate() {
    if (_free.empty()) {
        return nullptr;
    }
    _active.splice(_active.end(), _free, _free.begin());
    return _active.back();
}

Particle3D* Particle3DPool::first() {
    _cursor = _active.begin();
    _cursorAdvanced = false;
    return _cursor == _active.end() ? nullptr : *_cursor;
}

Particle3D* Particle3DPool::next() {
    // With A, B, C live and B just retired, the cursor already stands on C, so this call returns C
    // without stepping.
    if (_cursorAdvanced) {
        _cursorAdvanced = false;
        if (_cursor == _active.end()) {
            // The retired particle was the last one; any activated since then follow the
            // particle that stood before it (or open the list when there was none).
            _cursor = _beforeRetired == _active.end() ? _active.begin() : std::next(_beforeRetired);
        }
    } else if (_cursor != _active.end()) {
        ++_cursor;
    }
    return _cursor == _active.end() ? nullptr : *_cursor;
}

void Particle3DPool::retireCurrent() {
    // A second call before next() does nothing; otherwise it would retire a particle the pass has
    // not handed out yet.
    if (_cursor == _active.end() || _cursorAdvanced) {
        return;
    }
    // Steps before the splice, because afterwards the node's successor is looked up in the free
    // list.
    auto retired = _cursor++;
    _beforeRetired = retired == _active.begin() ? _active.end() : std::prev(retired);
    _free.splice(_free.end(), _active, retired);
    _cursorAdvanced = true;
}

void Particle3DPool::retireAll() {
    _free.splice(_free.end(), _active);
    _cursor = _active.end();
    _cursorAdvanced = false;
}

void Particle3DPool::destroyAll() {
    retireAll();
    for (Particle3D* particle : _free) {
        delete particle;
    }
    _free.clear();
}

}  // namespace engine
