#pragma once

// Draws a 2D texture over the whole bound frame buffer with a minimal program of its own and
// reads the result back, so texture tests see exactly the texels GL samples.
//
//   auto pixels = engine::test::drawTexture(texture->getName(), width, height);
//   pixels[y][x] is texel (x, y), row 0 at the top of the texture.

#include <GLES2/gl2.h>

#include <vector>

#include "renderer/GLStateCache.h"
#include "support/GLTestContext.h"

namespace engine::test {

inline GLuint textureDrawingProgram()
{
    static GLuint program = 0;
    if (program != 0) return program;
    const char* vertex =
        "attribute vec2 a_position; attribute vec2 a_texCoord; varying vec2 v_texCoord;\n"
        "void main() { v_texCoord = a_texCoord; gl_Position = vec4(a_position, 0.0, 1.0); }\n";
    const char* fragment =
        "precision mediump float; varying vec2 v_texCoord; uniform sampler2D u_texture;\n"
        "void main() { gl_FragColor = texture2D(u_texture, v_texCoord); }\n";
    auto compile = [](GLenum type, const char* source) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    program = glCreateProgram();
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

/// Texels of `texture` as drawn into a `width` x `height` viewport: [row from the top][column].
/// Texture coordinates run from 0 to `extent` across it (beyond 1 the texture's wrap shows).
inline std::vector<std::vector<Rgba>> drawTexture(GLuint texture, int width, int height,
                                                  GLenum target = GL_TEXTURE_2D, GLfloat extent = 1.0f)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(textureDrawingProgram());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(target, texture);
    glUniform1i(glGetUniformLocation(textureDrawingProgram(), "u_texture"), 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const GLfloat positions[] = {-1, 1, -1, -1, 1, 1, 1, -1};
    const GLfloat texCoords[] = {0, 0, 0, extent, extent, 0, extent, extent};
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(2);
    const std::vector<std::uint8_t> bytes = readPixels(0, 0, width, height);
    std::vector<std::vector<Rgba>> rows(height, std::vector<Rgba>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = bytes.data() + (std::size_t(height - 1 - y) * width + x) * 4;
            rows[y][x] = {p[0], p[1], p[2], p[3]};
        }
    }
    resetGLState();
    return rows;
}

}  // namespace engine::test
