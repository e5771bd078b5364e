#pragma once

// Shared set-up of the GL program, state-cache and buffer tests: a current context, the GPU
// facts gathered, GL put back into its default state and the state cache restarted to match.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>

#include "math/Mat4.h"
#include "renderer/Configuration.h"
#include "renderer/GLFunctions.h"
#include "renderer/GLStateCache.h"
#include "scene/Director.h"
#include "support/GLTestContext.h"

namespace engine::test {

/// Fixture: GL in its default state (no program, no textures, no attribute arrays, no VAO, no
/// blending, unit 0 active), the state cache restarted, identity matrices on the director.
class GLStateTestBase : public GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        Configuration::getInstance()->gatherGPUInfo();
        restartStateCache();
        Director::getInstance()->loadIdentityMatrix(MatrixStackType::PROJECTION);
        Director::getInstance()->loadIdentityMatrix(MatrixStackType::MODELVIEW);
    }

    void TearDown() override
    {
        restartStateCache();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    /// GL back in its default state and the cache agreeing with it, the active unit included
    /// (invalidation keeps the cached unit).
    static void restartStateCache()
    {
        resetGLState();
        test::resetGLState();
        GL::activeTexture(GL_TEXTURE0);
        glActiveTexture(GL_TEXTURE0);
    }

    static void resetGLState()
    {
        if (Configuration::getInstance()->supportsShareableVAO()) GL::bindVertexArrayUncached(0);
        glUseProgram(0);
        for (GLuint unit = 0; unit < GL::kMaxCachedUnits; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, 0);
            glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        for (GLuint location = 0; location < GL::kMaxCachedUnits; ++location) {
            glDisableVertexAttribArray(location);
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
    }

    static GLint integerState(GLenum name)
    {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    }

    static bool attribArrayEnabled(GLuint location)
    {
        GLint enabled = 0;
        glGetVertexAttribiv(location, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        return enabled != 0;
    }

    /// The texture bound to GL_TEXTURE_2D on `unit`, read without disturbing the active unit.
    static GLint textureOnUnit(GLuint unit)
    {
        const GLint active = integerState(GL_ACTIVE_TEXTURE);
        glActiveTexture(GL_TEXTURE0 + unit);
        const GLint texture = integerState(GL_TEXTURE_BINDING_2D);
        glActiveTexture(static_cast<GLenum>(active));
        return texture;
    }

    static std::array<float, 4> uniformFloats(GLuint program, GLint location)
    {
        std::array<float, 16> values{};
        glGetUniformfv(program, location, values.data());
        return {values[0], values[1], values[2], values[3]};
    }
};

}  // namespace engine::test
