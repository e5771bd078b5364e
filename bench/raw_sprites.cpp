// The floor under the sprite workload of bench_peer_sprites: the same N moving 32 × 32 alpha
// sprites of one texture at 640 × 1140, the same seeded motion, clear colour, blending and
// nearest sampling, drawn with nothing but EGL and OpenGL ES 2.0. Each frame writes four
// vertices per sprite (x, y, u, v as floats) into one array, uploads it with one glBufferData
// and draws it with one glDrawElements over a fixed index buffer; the fragment shader only
// samples the texture. A GL finish ends every frame; the median of the frames after 30 warm-up
// frames is printed like the engine's twin and the peers:
//
//   bench_raw_sprites N FRAMES      prints "raw-gl n=N median_ms=... p90_ms=..."
//
// Not a Google Benchmark program: it is run beside the others, pinned to the same cores.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "FloorSurface.h"
#include "PeerSpriteWorkload.h"

namespace {
namespace raw_sprites {

using namespace floor_surface;
using namespace peer_sprite_workload;

// Sprites per draw call: the 16-bit index range.
constexpr int kSpritesPerDraw = 65536 / 4;

// Window pixels to clip space; texture coordinates straight through.
constexpr const char* kVertexShader = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
uniform vec2 u_scale;
varying mediump vec2 v_texCoord;
void main()
{
    gl_Position = vec4(a_position.xy * u_scale - vec2(1.0, -1.0), 0.0, 1.0);
    v_texCoord = a_texCoord;
}
)";

constexpr const char* kFragmentShader = R"(
precision lowp float;
uniform sampler2D u_texture;
varying mediump vec2 v_texCoord;
void main()
{
    gl_FragColor = texture2D(u_texture, v_texCoord);
}
)";

struct Vertex {
    float x, y, u, v;
};

int fail(const char* step)
{
    std::fprintf(stderr, "bench_raw_sprites: %s failed (EGL error 0x%04X, GL error 0x%04X)\n", step,
                 eglGetError(), glGetError());
    return 1;
}

GLuint compile(GLenum kind, const char* source)
{
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

bool makeContext()
{
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return false;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (!eglBindAPI(EGL_OPENGL_ES_API) ||
        !eglChooseConfig(display, kConfigAttributes, &config, 1, &configCount) || configCount < 1) {
        return false;
    }
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kContextAttributes);
    const EGLint pbuffer[] = {EGL_WIDTH, kWidth, EGL_HEIGHT, kHeight, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, pbuffer);
    return context != EGL_NO_CONTEXT && surface != EGL_NO_SURFACE &&
           eglMakeCurrent(display, surface, surface, context);
}

bool makeProgram()
{
    const GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vertex || !fragment) return false;
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 1, "a_texCoord");
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "u_scale"), 2.0f / kWidth, -2.0f / kHeight);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return true;
}

void makeTexture()
{
    const std::vector<std::uint8_t> pixels = ballPixels();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

// The fixed index pattern: two triangles per sprite, for one draw call's worth of sprites.
void makeIndexBuffer()
{
    std::vector<unsigned short> indices(std::size_t(kSpritesPerDraw) * 6);
    for (int q = 0; q < kSpritesPerDraw; ++q) {
        const auto first = static_cast<unsigned short>(q * 4);
        const unsigned short pattern[6] = {first, static_cast<unsigned short>(first + 1),
                                           static_cast<unsigned short>(first + 2),
                                           static_cast<unsigned short>(first + 2),
                                           static_cast<unsigned short>(first + 1),
                                           static_cast<unsigned short>(first + 3)};
        std::copy(pattern, pattern + 6, &indices[std::size_t(q) * 6]);
    }
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(unsigned short)),
                 indices.data(), GL_STATIC_DRAW);
}

void drawFrame(const std::vector<Bunny>& bunnies, std::vector<Vertex>& vertices)
{
    glClear(GL_COLOR_BUFFER_BIT);
    const float s = float(kSide);
    for (std::size_t first = 0; first < bunnies.size(); first += kSpritesPerDraw) {
        const std::size_t count = std::min(bunnies.size() - first, std::size_t(kSpritesPerDraw));
        for (std::size_t i = 0; i < count; ++i) {
            const Bunny& b = bunnies[first + i];
            Vertex* q = &vertices[i * 4];
            q[0] = {b.x, b.y, 0, 0};
            q[1] = {b.x, b.y + s, 0, 1};
            q[2] = {b.x + s, b.y, 1, 0};
            q[3] = {b.x + s, b.y + s, 1, 1};
        }
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(count * 4 * sizeof(Vertex)), vertices.data(), GL_STREAM_DRAW);
        glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, nullptr);
    }
}

}  // namespace raw_sprites
}  // namespace

int main(int argc, char** argv)
{
    using namespace raw_sprites;
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    if (count < 0 || frames <= 0) {
        std::fprintf(stderr, "bench_raw_sprites: usage: N FRAMES\n");
        return 2;
    }
    if (!makeContext()) return fail("making the EGL context");
    if (!makeProgram()) return fail("building the program");
    makeTexture();
    makeIndexBuffer();
    GLuint vertexBuffer = 0;
    glGenBuffers(1, &vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(2 * sizeof(float)));
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(30 / 255.0f, 30 / 255.0f, 40 / 255.0f, 1.0f);

    std::vector<Bunny> bunnies = makeBunnies(count);
    std::vector<Vertex> vertices(std::size_t(std::min(count, kSpritesPerDraw)) * 4 + 4);
    std::vector<double> times;
    for (int frame = 0; frame < frames + kWarmUpFrames; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        step(bunnies);
        drawFrame(bunnies, vertices);
        glFinish();
        const auto end = std::chrono::steady_clock::now();
        if (frame >= kWarmUpFrames) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    if (glGetError() != GL_NO_ERROR) return fail("drawing");
    report("raw-gl", count, times);
    return 0;
}
