/*
 * Keeps a copy of selected GL state and skips a GL call when the requested value equals the copy.
 * Each cached setter compares, records the new value and then calls GL, all on one process-wide
 * set of values. Deleting a program or texture also drops its name from the copy, since GL may
 * give that name to a new object. Write masks, scissor box and viewport are not cached: their
 * setters go straight to GL, and clearBuffers reads the masks back from GL to open and restore
 * them around a clear.
 */
#include "renderer/GLStateCache.h"

#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/RenderState.h"

namespace engine::GL {

namespace {
namespace gl_state_cache {

// Stands for "not known": it differs from the names and enums that callers pass, so the next
// request reaches GL. 0 could not serve, being a valid request that unbinds.
constexpr GLuint kGLStateCacheUnknown = static_cast<GLuint>(-1);

// The one set of cached GL state for the process.
struct GLStateCacheValues {
    GLuint program = kGLStateCacheUnknown;
    GLuint boundTextures[kMaxCachedUnits];
    GLenum blendSource = kGLStateCacheUnknown;
    GLenum blendDestination = kGLStateCacheUnknown;
    // Bit n stands for attribute location n. GL starts with its arrays disabled and no vertex
    // array bound, so 0 here and in `vao` is the real starting state, not a placeholder.
    std::uint32_t enabledAttribs = 0;
    GLuint vao = 0;
    GLenum activeUnit = kGLStateCacheUnknown;

    GLStateCacheValues() { forgetTextures(); }
    void forgetTextures()
    {
        for (GLuint& texture : boundTextures) texture = kGLStateCacheUnknown;
    }
};

GLStateCacheValues& glStateCache()
{
    static GLStateCacheValues values;
    return values;
}

}  // namespace gl_state_cache
}  // namespace

bool clearErrors()
{
    bool hadError = false;
    // Each call takes one flag off, so the loop ends at GL_NO_ERROR, or after 32 calls if errors
    // keep coming.
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) hadError = true;
    return hadError;
}

void invalidateStateCache()
{
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    cache.program = gl_state_cache::kGLStateCacheUnknown;
    cache.forgetTextures();
    cache.blendSource = gl_state_cache::kGLStateCacheUnknown;
    cache.blendDestination = gl_state_cache::kGLStateCacheUnknown;
    // These two have no unknown value: 0 says that GL has no array enabled and no vertex array
    // bound, and the next enableVertexAttribs works from that.
    cache.enabledAttribs = 0;
    cache.vao = 0;
}

void useProgram(unsigned int program)
{
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    if (program == cache.program) return;
    cache.program = program;
    glUseProgram(program);
}

void deleteProgram(unsigned int program)
{
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    // Otherwise useProgram would skip a new program that received the same name.
    if (program == cache.program) cache.program = gl_state_cache::kGLStateCacheUnknown;
    glDeleteProgram(program);
}

void blendFunc(unsigned int source, unsigned int destination)
{
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    if (source == cache.blendSource && destination == cache.blendDestination) return;
    cache.blendSource = source;
    cache.blendDestination = destination;
    setBlending(source, destination);
}

void setBlending(unsigned int source, unsigned int destination)
{
    RenderState::StateBlock* defaultState = RenderState::StateBlock::_defaultState;
    // Source times one plus destination times zero is just the source, so blending is switched off
    // instead; the factors in the default state block stay as they were.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
        if (defaultState) defaultState->setBlend(false);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(source, destination);
    if (defaultState) {
        defaultState->setBlend(true);
        defaultState->setBlendSrc(source);
        defaultState->setBlendDst(destination);
    }
}

void bindTexture2D(unsigned int texture)
{
    bindTexture2DN(0, texture);
}

void bindTexture2DN(unsigned int unit, unsigned int texture)
{
    bindTextureN(unit, texture, GL_TEXTURE_2D);
}

void bindTextureN(unsigned int unit, unsigned int texture, unsigned int target)
{
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    // The unit is made active even when the texture is bound there already: callers go on to
    // set the parameters or pixels of "the bound texture", which GL takes from the active unit.
    activeTexture(GL_TEXTURE0 + unit);
    // Only units 0 to 15 have a slot; unit 16 and up skips the array and goes straight to GL.
    if (unit < kMaxCachedUnits) {
        if (cache.boundTextures[unit] == texture) return;
        cache.boundTextures[unit] = texture;
    }
    glBindTexture(target, texture);
}

void activeTexture(unsigned int unitEnum)
{
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    if (unitEnum == cache.activeUnit) return;
    cache.activeUnit = unitEnum;
    glActiveTexture(unitEnum);
}

void deleteTexture(unsigned int texture)
{
    // A texture can be bound on several units at once, so all slots are searched.
    for (GLuint& bound : gl_state_cache::glStateCache().boundTextures) {
        if (bound == texture) bound = gl_state_cache::kGLStateCacheUnknown;
    }
    glDeleteTextures(1, &texture);
}

void bindVAO(unsigned int vao)
{
    // Without support the cached value stays at 0 and GL is not called.
    if (!Configuration::getInstance()->supportsShareableVAO()) return;
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    if (cache.vao == vao) return;
    cache.vao = vao;
    bindVertexArrayUncached(vao);
}

void enableVertexAttribs(std::uint32_t flags)
{
    // Enabled flags belong to the bound vertex array object, and the cached mask describes object
    // 0; changing them with another one bound would alter its recording instead.
    bindVAO(0);
    gl_state_cache::GLStateCacheValues& cache = gl_state_cache::glStateCache();
    for (GLuint location = 0; location < kMaxCachedUnits; ++location) {
        const std::uint32_t bit = 1u << location;
        const bool wanted = (flags & bit) != 0;
        // Only differing bits act: going from 0b011 to 0b101 leaves location 0 alone, disables 1
        // and enables 2.
        if (wanted == ((cache.enabledAttribs & bit) != 0)) continue;
        if (wanted) {
            glEnableVertexAttribArray(location);
        } else {
            glDisableVertexAttribArray(location);
        }
    }
    cache.enabledAttribs = flags;
}

void scissor(int x, int y, int width, int height) { glScissor(x, y, width, height); }

bool isScissorTestEnabled() { return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE; }

void getScissorBox(float box[4]) { glGetFloatv(GL_SCISSOR_BOX, box); }

void vertexAttribsFromMemory(unsigned int location, int components, const void* vertices)
{
    // With a buffer bound, GL would read `vertices` as an offset into it instead of an address.
    // The stride of 0 below means tightly packed vertices.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, 0, vertices);
}

void drawTriangleStrip(int count) { glDrawArrays(GL_TRIANGLE_STRIP, 0, count); }

void depthMask(bool enabled)
{
    glDepthMask(enabled ? GL_TRUE : GL_FALSE);
}

void colorMask(bool red, bool green, bool blue, bool alpha)
{
    glColorMask(red ? GL_TRUE : GL_FALSE, green ? GL_TRUE : GL_FALSE, blue ? GL_TRUE : GL_FALSE,
                alpha ? GL_TRUE : GL_FALSE);
}

void stencilMask(unsigned int mask)
{
    glStencilMask(mask);
}

WriteMasks getWriteMasks()
{
    // If a query writes nothing, these starting values report the masks as open; the stencil's -1
    // becomes all bits set after the cast.
    GLboolean colour[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    GLboolean depth = GL_TRUE;
    GLint stencil = -1;
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depth);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &stencil);
    WriteMasks masks;
    masks.red = colour[0] != GL_FALSE;
    masks.green = colour[1] != GL_FALSE;
    masks.blue = colour[2] != GL_FALSE;
    masks.alpha = colour[3] != GL_FALSE;
    masks.depth = depth != GL_FALSE;
    masks.stencil = static_cast<unsigned int>(stencil);
    return masks;
}

void setWriteMasks(const WriteMasks& masks)
{
    colorMask(masks.red, masks.green, masks.blue, masks.alpha);
    depthMask(masks.depth);
    stencilMask(masks.stencil);
}

namespace {
namespace gl_state_cache {

// The masks a clear of `clearBits` needs: those of the cleared buffers fully open, the others
// as they are.
WriteMasks openedForClear(WriteMasks masks, unsigned int clearBits)
{
    if (clearBits & GL_COLOR_BUFFER_BIT) masks.red = masks.green = masks.blue = masks.alpha = true;
    if (clearBits & GL_DEPTH_BUFFER_BIT) masks.depth = true;
    if (clearBits & GL_STENCIL_BUFFER_BIT) masks.stencil = ~0u;
    return masks;
}

bool sameColourMask(const WriteMasks& a, const WriteMasks& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

// Moves GL's masks from `from` (what GL holds) to `to`, calling only for those that differ.
void changeWriteMasks(const WriteMasks& from, const WriteMasks& to)
{
    if (!sameColourMask(from, to)) colorMask(to.red, to.green, to.blue, to.alpha);
    if (from.depth != to.depth) depthMask(to.depth);
    if (from.stencil != to.stencil) stencilMask(to.stencil);
}

}  // namespace gl_state_cache
}  // namespace

WriteMasks openWriteMasksForClear(unsigned int clearBits)
{
    const WriteMasks previous = getWriteMasks();
    gl_state_cache::changeWriteMasks(previous, gl_state_cache::openedForClear(previous, clearBits));
    return previous;
}

void clearBuffers(unsigned int clearBits, float red, float green, float blue, float alpha,
                  float depth, int stencil)
{
    // Returns before the masks are read, so an empty clear costs no GL call.
    if (clearBits == 0) return;
    // The masks are read back from GL (they may have been set behind the engine's back); only
    // those the clear must open are changed, and only those are put back afterwards.
    const WriteMasks previous = openWriteMasksForClear(clearBits);
    if (clearBits & GL_COLOR_BUFFER_BIT) glClearColor(red, green, blue, alpha);
    if (clearBits & GL_DEPTH_BUFFER_BIT) glClearDepthf(depth);
    if (clearBits & GL_STENCIL_BUFFER_BIT) glClearStencil(stencil);
    glClear(clearBits);
    // GL now holds the opened masks, so working them out again gives the right `from`. With the
    // depth mask off and a depth-only clear, this makes one call, depthMask(false); had it been
    // on, none.
    gl_state_cache::changeWriteMasks(gl_state_cache::openedForClear(previous, clearBits), previous);
}

void viewport(int x, int y, int width, int height)
{
    glViewport(x, y, width, height);
}

void setProjectionMatrixDirty() {}

}  // namespace engine::GL
