#pragma once

// Shared set-up of the renderer tests: a current GL context, a renderer of our own with its GL
// buffers, a pixel projection (one unit = one pixel, origin bottom left) and helpers that make
// solid-colour textures and quads.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/AutoreleasePool.h"
#include "base/BlendFunc.h"
#include "base/PoolManager.h"
#include "base/Color.h"
#include "math/Mat4.h"
#include "renderer/BuiltinShaders.h"
#include "renderer/Configuration.h"
#include "renderer/GLProgramCache.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/RenderState.h"
#include "renderer/Renderer.h"
#include "renderer/VertexTypes.h"
#include "scene/Director.h"
#include "support/GLTestContext.h"

namespace engine::test {

/// A quad covering (x, y) to (x + w, y + h) in pixels with one vertex colour and full texture.
inline V3F_C4B_T2F_Quad rendererTestQuad(float x, float y, float w, float h,
                                         Color4B color = Color4B::WHITE, float z = 0.0f)
{
    V3F_C4B_T2F_Quad quad;
    quad.tl = {Vec3(x, y + h, z), color, {0.0f, 1.0f}};
    quad.bl = {Vec3(x, y, z), color, {0.0f, 0.0f}};
    quad.tr = {Vec3(x + w, y + h, z), color, {1.0f, 1.0f}};
    quad.br = {Vec3(x + w, y, z), color, {1.0f, 0.0f}};
    return quad;
}

/// Fixture: context, renderer with GL buffers, default state block, pixel projection, and the
/// textured-colour program drawing with positions already in world space.
class RendererTestBase : public GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        // The game's path (vertex array objects) unless a test asks for client
        // arrays; the record decides which path the renderer takes.
        Configuration::destroyInstance();
        if (useVertexArrayObjects()) Configuration::getInstance()->gatherGPUInfo();
        RenderState::StateBlock::initialize();
        resetGLState();
        Mat4 projection;
        Mat4::createOrthographicOffCenter(0.0f, float(kGLTestWidth), 0.0f, float(kGLTestHeight),
                                          -1024.0f, 1024.0f, &projection);
        Director::getInstance()->loadMatrix(MatrixStackType::PROJECTION, projection);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        programState = GLProgramState::getOrCreateWithGLProgramName(kShaderPositionTextureColorNoMVP);
        ASSERT_NE(programState, nullptr);
        glViewport(0, 0, kGLTestWidth, kGLTestHeight);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    void TearDown() override
    {
        renderer.reset();
        PoolManager::getInstance()->getCurrentPool()->clear();  // the end of a frame
        for (GLuint texture : textures) GL::deleteTexture(texture);
        textures.clear();
        resetGLState();
        RenderState::StateBlock::finalize();
    }

    /// Whether the renderer may use vertex array objects (when the GPU has them).
    virtual bool useVertexArrayObjects() const { return true; }

    /// A 1 × 1 texture of one colour (deleted at tear-down).
    GLuint solidTexture(Color4B color)
    {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        GL::bindTexture2D(texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &color);
        textures.push_back(texture);
        return texture;
    }

    std::unique_ptr<Renderer> renderer;
    GLProgramState* programState = nullptr;
    std::vector<GLuint> textures;
};

}  // namespace engine::test
