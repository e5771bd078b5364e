#pragma once

#include <list>

namespace engine {

class Particle3D;

/// The particles of one kind in a 3D particle system, made once and then recycled between an
/// active list (alive, in order of activation) and a free list (waiting to be emitted). The
/// pool owns the particle objects; every particle is in exactly one of the two lists.
///
/// A pass over the live particles is first() and then next() until null; inside a pass the
/// particle in hand may be retired and the pass still visits every other live particle once.
/// Particles activated during a pass are appended and visited by the same pass.
class Particle3DPool {
public:
    Particle3DPool() = default;
    ~Particle3DPool();
    Particle3DPool(const Particle3DPool&) = delete;
    Particle3DPool& operator=(const Particle3DPool&) = delete;
    Particle3DPool(Particle3DPool&& other) noexcept;
    Particle3DPool& operator=(Particle3DPool&& other) noexcept;

    /// Appends a new particle (owned from now on) to the free list.
    void addFree(Particle3D* particle);
    /// Moves the first free particle to the end of the active list and returns it; null (and no
    /// change) when none is free.
    Particle3D* activate();
    /// Starts a pass: the first live particle, or null.
    Particle3D* first();
    /// The following live particle of the pass, or null at the end.
    Particle3D* next();
    /// Moves the particle in hand to the end of the free list; the next next() returns the
    /// particle that followed it.
    void retireCurrent();
    /// Moves every live particle, in order, to the end of the free list.
    void retireAll();
    /// Retires everything and deletes every particle.
    void destroyAll();

    unsigned activeCount() const { return static_cast<unsigned>(_active.size()); }
    unsigned freeCount() const { return static_cast<unsigned>(_free.size()); }
    /// Every particle the pool was made with, live or free: the most that can ever be live.
    unsigned size() const { return activeCount() + freeCount(); }
    bool empty() const { return _active.empty() && _free.empty(); }
    const std::list<Particle3D*>& activeParticles() const { return _active; }
    const std::list<Particle3D*>& freeParticles() const { return _free; }

private:
    std::list<Particle3D*> _active;
    std::list<Particle3D*> _free;
    std::list<Particle3D*>::iterator _cursor = _active.end();
    /// The cursor already stands on the particle after a retired one.
    bool _cursorAdvanced = false;
    /// The particle before the one last retired (end when it was the first): where the pass
    /// picks up when the retired particle was the last and more are activated afterwards.
    std::list<Particle3D*>::iterator _beforeRetired = _active.end();
};

}  // namespace engine
