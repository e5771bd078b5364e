#pragma once

#include <cstdint>

// The GL state cache: every change of program, texture binding, blend factors, vertex array
// object and vertex-attribute enables goes through these functions, which call OpenGL ES only
// when the value really changes. The cache is valid while nobody changes these states behind
// its back; invalidateStateCache() restarts it. GL thread only.
namespace engine::GL {

/// Bits of the enabled-attribute mask, one per fixed attribute location.
enum AttribFlag : std::uint32_t {
    kAttribFlagNone = 0,
    kAttribFlagPosition = 1u << 0,
    kAttribFlagColor = 1u << 1,
    kAttribFlagTexCoord = 1u << 2,
    kAttribFlagNormal = 1u << 6,
    kAttribFlagPositionColorTexCoord = kAttribFlagPosition | kAttribFlagColor | kAttribFlagTexCoord,
};

/// Number of texture units (and of vertex-attribute arrays) the cache tracks.
constexpr unsigned int kMaxCachedUnits = 16;

/// Forgets the cached program, texture bindings, blend
/// factors, attribute mask and vertex array; the cached active texture unit is kept.
void invalidateStateCache();

/// Drains GL's pending error flags, so that the next glGetError reports only what follows;
/// bounded, since a lost context may go on reporting an error. True when any was pending.
bool clearErrors();

/// Makes `program` current unless it already is.
void useProgram(unsigned int program);

/// Deletes `program`, forgetting it first when it is the cached current program.
void deleteProgram(unsigned int program);

/// Sets the blend factors unless the pair is already cached; (GL_ONE, GL_ZERO) disables blending.
void blendFunc(unsigned int source, unsigned int destination);

/// Applies a blend pair without consulting the cache, mirroring it into the default state block.
void setBlending(unsigned int source, unsigned int destination);

/// Makes unit 0 active and binds a 2D texture on it unless it is already bound there.
void bindTexture2D(unsigned int texture);

/// Makes `unit` (0-based) active and binds a 2D texture on it unless it is already bound there.
void bindTexture2DN(unsigned int unit, unsigned int texture);

/// Makes `unit` active and binds `texture` to `target` (for instance GL_TEXTURE_CUBE_MAP) on it;
/// the per-unit cache is shared by all targets. Units beyond the cached range are bound every
/// time.
void bindTextureN(unsigned int unit, unsigned int texture, unsigned int target);

/// Selects the active texture unit (GL_TEXTURE0 + n) unless it is already selected.
void activeTexture(unsigned int unitEnum);

/// Deletes `texture` and forgets it on every unit that held it.
void deleteTexture(unsigned int texture);

/// Binds a vertex array object (0 unbinds) when the device supports them and it differs.
void bindVAO(unsigned int vao);

/// Unbinds any vertex array object, then enables exactly the attribute arrays whose bit is set
/// in `flags` (locations 0 to 15), touching only the arrays whose state changes.
void enableVertexAttribs(std::uint32_t flags);

/// Sets the scissor box in window pixels.
void scissor(int x, int y, int width, int height);

/// True while the scissor test is on.
bool isScissorTestEnabled();

/// Writes the scissor box in window pixels to `box` (x, y, width, height).
void getScissorBox(float box[4]);

/// Unbinds the array buffer and points float attribute `location` (`components` per vertex) at
/// vertices in client memory, which must stay valid until the draw.
void vertexAttribsFromMemory(unsigned int location, int components, const void* vertices);

/// Draws `count` vertices of a triangle strip from the enabled attribute arrays.
void drawTriangleStrip(int count);

/// The colour, depth and stencil write masks.
struct WriteMasks {
    bool red = true;
    bool green = true;
    bool blue = true;
    bool alpha = true;
    bool depth = true;
    unsigned int stencil = ~0u;
};

/// Sets the depth write mask. Masks are always applied (tests and views may set them behind the
/// cache's back), so the engine's own writes of them all pass through these functions.
void depthMask(bool enabled);

/// Sets the four colour write masks.
void colorMask(bool red, bool green, bool blue, bool alpha);

/// Sets the stencil write mask of both faces.
void stencilMask(unsigned int mask);

/// The write masks GL currently applies (read back from GL).
WriteMasks getWriteMasks();

/// Applies all of `masks`.
void setWriteMasks(const WriteMasks& masks);

/// Opens the write masks of the buffers named in `clearBits` (GL_COLOR_BUFFER_BIT,
/// GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT) so that a clear reaches every bit of them, and
/// returns the masks as they were, for setWriteMasks afterwards.
WriteMasks openWriteMasksForClear(unsigned int clearBits);

/// Clears the buffers named in `clearBits` of the bound frame buffer to `red`..`alpha`, `depth`
/// (window depth, 0..1) and `stencil`, whatever write masks are set: opens the masks it needs,
/// clears, and puts the masks back as they were.
void clearBuffers(unsigned int clearBits, float red, float green, float blue, float alpha,
                  float depth, int stencil);

/// Sets the viewport (always applied, like the masks).
void viewport(int x, int y, int width, int height);

/// Called when the projection changes; nothing depends on it at the moment.
void setProjectionMatrixDirty();

}  // namespace engine::GL
