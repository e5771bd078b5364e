#pragma once

// OpenGL ES for the engine's sources (never include this from a public header).
//
// The GLES2 library exports the vertex-array and buffer-mapping entry points only under their
// ES 3.0 names. They share their dispatch slots with the OES/EXT extension functions that ES 2.0
// contexts expose (OES_vertex_array_object, EXT_map_buffer_range), so the wrappers below serve
// whenever Configuration reports the extension.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

extern "C" {
GL_APICALL void GL_APIENTRY glBindVertexArray(GLuint array);
GL_APICALL void GL_APIENTRY glDeleteVertexArrays(GLsizei n, const GLuint* arrays);
GL_APICALL void GL_APIENTRY glGenVertexArrays(GLsizei n, GLuint* arrays);
GL_APICALL void* GL_APIENTRY glMapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length,
                                             GLbitfield access);
GL_APICALL GLboolean GL_APIENTRY glUnmapBuffer(GLenum target);
}

namespace engine::GL {

/// glGenVertexArraysOES.
inline void genVertexArrays(GLsizei count, GLuint* arrays) { ::glGenVertexArrays(count, arrays); }

/// glDeleteVertexArraysOES.
inline void deleteVertexArrays(GLsizei count, const GLuint* arrays)
{
    ::glDeleteVertexArrays(count, arrays);
}

/// glBindVertexArrayOES without the state cache (use GL::bindVAO instead).
inline void bindVertexArrayUncached(GLuint array) { ::glBindVertexArray(array); }

/// Maps the first `length` bytes of the buffer bound to `target` for writing, discarding their
/// old contents; null when mapping fails.
inline void* mapBufferForWrite(GLenum target, GLsizeiptr length)
{
    return ::glMapBufferRange(target, 0, length,
                              GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_BUFFER_BIT_EXT);
}

/// glUnmapBufferOES; false when the contents were lost while mapped.
inline bool unmapBuffer(GLenum target) { return ::glUnmapBuffer(target) == GL_TRUE; }

}  // namespace engine::GL
