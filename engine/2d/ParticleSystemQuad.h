#pragma once

#include <string>
#include <vector>

#include "2d/ParticleSystem.h"
#include "math/Rect.h"
#include "renderer/QuadCommand.h"
#include "renderer/VertexTypes.h"

namespace engine {

/// The drawing particle system: each live particle becomes one textured, coloured, rotated
/// square, and all of them go to the renderer as one quad command per frame (so systems sharing
/// texture, program and blend batch together). The quads live in client memory and are
/// rewritten in place each update; the renderer copies them into its batch buffers.
class ParticleSystemQuad : public ParticleSystem {
public:
    /// A system loaded from a particle property list, autoreleased; null when loading fails.
    static ParticleSystemQuad* create(const std::string& file);
    /// A system with room for `count` particles and no settings, autoreleased; null on failure.
    static ParticleSystemQuad* createWithTotalParticles(int count);

    bool initWithTotalParticles(int count) override;
    /// "<ParticleSystemQuad | Tag = %d, Total Particles = %d>".
    std::string getDescription() const override;
    /// Uses the whole texture (which must not be null).
    void setTexture(Texture2D* texture) override;
    /// Uses the part `rect` (points) of the texture.
    void setTextureWithRect(Texture2D* texture, const Rect& rect);
    /// Grows the arrays when `count` exceeds the room; either way the system resets.
    void setTotalParticles(int count) override;
    /// Queues one quad command when particles are alive and a texture is set.
    void draw(Renderer* renderer, const Mat4& transform, std::uint32_t flags) override;

    /// The quads of every particle slot (live ones first).
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }

protected:
    void updateParticleQuads() override;

private:
    bool allocMemory();
    void initTexCoordsWithRect(const Rect& rect);
    void updateTexCoords();

    std::vector<V3F_C4B_T2F_Quad> _quads;
    QuadCommand _quadCommand;
};

}  // namespace engine
