/*
 * Checks vertex buffers, index buffers and the layout that ties vertex streams to shader
 * attributes against the state GL really holds. The write tests fill a buffer through its update
 * call, then map it and compare the bytes. The layout tests hand buffers to a VertexData and look
 * at the attribute state after use(), or at reference counts when a stream is replaced. Mapping
 * may fail, and the tests that depend on it then skip themselves.
 */
#include "renderer/VertexBuffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "renderer/GLProgram.h"
#include "renderer/IndexBuffer.h"
#include "renderer/VertexData.h"
#include "GLStateTestSupport.h"

namespace engine::test {
namespace {

class VertexBufferTest : public GLStateTestBase {
protected:
    // The bytes GL holds for `buffer`, read back through a read-only mapping.
    static std::vector<std::uint8_t> gpuBytes(GLenum target, GLuint buffer, int bytes)
    {
        std::vector<std::uint8_t> result(static_cast<std::size_t>(bytes));
        glBindBuffer(target, buffer);
        const void* mapped = glMapBufferRange(target, 0, bytes, GL_MAP_READ_BIT_EXT);
        if (mapped) {
            std::memcpy(result.data(), mapped, result.size());
            glUnmapBuffer(target);
        } else {
            // An empty vector tells the caller that mapping failed, so it can skip the test
            // instead of comparing against the zeros allocated above.
            result.clear();
        }
        // The target ends up with no buffer bound, not with whatever was bound before the call.
        glBindBuffer(target, 0);
        return result;
    }

    // A buffer of `count` vertices of 4 bytes whose GL contents are all 0xEE.
    static VertexBuffer* filledVertexBuffer(int count)
    {
        VertexBuffer* buffer = VertexBuffer::create(4, count, GL_DYNAMIC_DRAW);
        // 0xEE differs from every value the clamping test writes (1 to 5), so untouched vertices
        // stand out.
        const std::vector<std::uint8_t> fill(static_cast<std::size_t>(count) * 4, 0xEE);
        buffer->updateVertices(fill.data(), count, 0);
        return buffer;
    }
};

TEST_F(VertexBufferTest, refuses_empty_sizes)
{
    struct Case {
        int sizePerVertex;
        int count;
        bool created;
    };
    // The refused rows put a zero or a negative value in either factor. The accepted row gives 12
    // * 4 = 48 bytes, which is the size expected below, so another accepted row must have the same
    // product.
    const Case cases[] = {{0, 4, false}, {12, 0, false}, {-4, 3, false}, {12, -1, false}, {12, 4, true}};
    for (const Case& c : cases) {
        VertexBuffer* buffer = VertexBuffer::create(c.sizePerVertex, c.count, GL_STATIC_DRAW);
        EXPECT_EQ(buffer != nullptr, c.created) << c.sizePerVertex << " x " << c.count;
        if (!buffer) continue;
        EXPECT_NE(buffer->getVBO(), 0u);
        EXPECT_EQ(buffer->getSize(), 48);
        EXPECT_TRUE(glIsBuffer(buffer->getVBO()));
    }
    EXPECT_EQ(IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 0, GL_STATIC_DRAW),
              nullptr);
}

// Writes are clamped into the buffer: a negative begin starts at 0, a long write stops at the
// end, and a write that starts past the end changes nothing and reports failure.
TEST_F(VertexBufferTest, clamps_vertex_writes_to_the_buffer)
{
    struct Case {
        int begin;
        int count;
        bool written;
        std::vector<std::uint8_t> firstBytes;  // byte 0 of each of the 4 vertices afterwards
    };
    // With begin -3 and count 2 the start moves to 0 but the count stays 2, so source vertices 1
    // and 2 land in places 0 and 1. With begin 2 and count 5 only 4 - 2 = 2 vertices fit. Writing
    // zero vertices is reported as a failure too.
    const Case cases[] = {
        {-3, 2, true, {1, 2, 0xEE, 0xEE}},
        {2, 5, true, {0xEE, 0xEE, 1, 2}},
        {1, 1, true, {0xEE, 1, 0xEE, 0xEE}},
        {4, 1, false, {0xEE, 0xEE, 0xEE, 0xEE}},
        {0, 0, false, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    std::vector<std::uint8_t> source(5 * 4);
    // Source vertex v is filled with v + 1, so a byte read back tells which source vertex landed
    // there. There are five vertices because the longest row asks for five.
    for (int v = 0; v < 5; ++v) std::memset(&source[static_cast<std::size_t>(v) * 4], v + 1, 4);
    for (const Case& c : cases) {
        VertexBuffer* buffer = filledVertexBuffer(4);
        EXPECT_EQ(buffer->updateVertices(source.data(), c.count, c.begin), c.written)
            << "begin " << c.begin;
        const std::vector<std::uint8_t> bytes = gpuBytes(GL_ARRAY_BUFFER, buffer->getVBO(), 16);
        // The skip leaves the whole test, not just this row.
        if (bytes.empty()) GTEST_SKIP() << "buffers cannot be mapped for reading";
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(bytes[static_cast<std::size_t>(v) * 4], c.firstBytes[static_cast<std::size_t>(v)])
                << "begin " << c.begin << " vertex " << v;
        }
    }
    EXPECT_FALSE(filledVertexBuffer(1)->updateVertices(nullptr, 1, 0));
}

TEST_F(VertexBufferTest, writes_indices_of_either_width)
{
    // 70000 is above 65535, the largest 16-bit value, so it only survives if the indices are
    // stored in 32 bits.
    const std::uint32_t wide[3] = {70000, 1, 2};
    const std::uint16_t narrow[3] = {7, 8, 9};
    IndexBuffer* wideBuffer =
        IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_UINT_32, 3, GL_STATIC_DRAW);
    IndexBuffer* narrowBuffer =
        IndexBuffer::create(IndexBuffer::IndexType::INDEX_TYPE_SHORT_16, 3, GL_STATIC_DRAW);
    ASSERT_NE(wideBuffer, nullptr);
    ASSERT_NE(narrowBuffer, nullptr);
    EXPECT_EQ(wideBuffer->getSizePerIndex(), 4);
    EXPECT_EQ(narrowBuffer->getSizePerIndex(), 2);
    EXPECT_TRUE(wideBuffer->updateIndices(wide, 3, 0));
    // From index 1 there are 3 - 1 = 2 places left, and narrow + 1 has just two values left to
    // read, 8 and 9. The clamp therefore also keeps the read inside the source array.
    EXPECT_TRUE(narrowBuffer->updateIndices(narrow + 1, 5, 1));  // cut to 2 indices

    const auto wideBytes = gpuBytes(GL_ELEMENT_ARRAY_BUFFER, wideBuffer->getVBO(), 12);
    const auto narrowBytes = gpuBytes(GL_ELEMENT_ARRAY_BUFFER, narrowBuffer->getVBO(), 6);
    if (wideBytes.empty() || narrowBytes.empty()) GTEST_SKIP() << "buffers cannot be mapped";
    std::uint32_t first = 0;
    std::memcpy(&first, wideBytes.data(), 4);
    EXPECT_EQ(first, 70000u);
    std::uint16_t last = 0;
    // Byte 4 is where the third 2-byte index starts, and it must hold the second value passed in.
    std::memcpy(&last, narrowBytes.data() + 4, 2);
    EXPECT_EQ(last, 9u);
}

TEST_F(VertexBufferTest, keeps_a_shadow_copy_only_when_asked)
{
    const std::uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    VertexBuffer* plain = VertexBuffer::create(4, 2, GL_STATIC_DRAW);
    plain->updateVertices(bytes, 2, 0);
    EXPECT_TRUE(plain->getShadowCopy().empty());

    VertexBuffer::enableShadowCopy(true);
    VertexBuffer* shadowed = VertexBuffer::create(4, 2, GL_STATIC_DRAW);
    // The switch is static and counts at creation: the buffer made while it was on keeps its copy
    // after it goes off. Turning it off here also keeps it from reaching buffers created later.
    VertexBuffer::enableShadowCopy(false);
    shadowed->updateVertices(bytes + 4, 1, 1);
    // Vertex 0 was not written and reads as zeros, while the one vertex written at index 1 starts
    // at byte 4.
    const std::vector<unsigned char> expected = {0, 0, 0, 0, 5, 6, 7, 8};
    EXPECT_EQ(shadowed->getShadowCopy(), expected);
}

TEST_F(VertexBufferTest, vertex_data_points_each_stream_at_its_buffer)
{
    // The stride of 20 is three position floats (12 bytes) followed by two texture coordinate
    // floats (8 bytes), hence the offset 12 for the second stream.
    VertexBuffer* interleaved = VertexBuffer::create(20, 3, GL_STATIC_DRAW);
    VertexBuffer* colours = VertexBuffer::create(4, 3, GL_STATIC_DRAW);
    VertexData* data = VertexData::create();
    EXPECT_FALSE(data->setStream(nullptr, VertexStreamAttribute{}));
    EXPECT_TRUE(data->setStream(interleaved, {false, 0, GLProgram::kAttribPosition, GL_FLOAT, 3}));
    EXPECT_TRUE(data->setStream(interleaved, {false, 12, GLProgram::kAttribTexCoord, GL_FLOAT, 2}));
    EXPECT_TRUE(data->setStream(colours, {true, 0, GLProgram::kAttribColor, GL_UNSIGNED_BYTE, 4}));
    // Two streams share one buffer and still count separately, while the refused null stream adds
    // nothing.
    EXPECT_EQ(data->getVertexStreamCount(), 3);

    data->use();
    struct Expected {
        GLuint location;
        GLuint buffer;
        GLint stride;
        std::uintptr_t offset;
        GLint normalized;
    };
    const Expected expected[] = {
        {GLProgram::kAttribPosition, interleaved->getVBO(), 20, 0, GL_FALSE},
        {GLProgram::kAttribColor, colours->getVBO(), 4, 0, GL_TRUE},
        {GLProgram::kAttribTexCoord, interleaved->getVBO(), 20, 12, GL_FALSE},
    };
    for (const Expected& e : expected) {
        GLint buffer = 0;
        GLint stride = 0;
        GLint normalized = 0;
        void* pointer = nullptr;
        glGetVertexAttribiv(e.location, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        glGetVertexAttribiv(e.location, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(e.location, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribPointerv(e.location, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        EXPECT_TRUE(attribArrayEnabled(e.location)) << e.location;
        EXPECT_EQ(buffer, static_cast<GLint>(e.buffer)) << e.location;
        EXPECT_EQ(stride, e.stride) << e.location;
        EXPECT_EQ(normalized, e.normalized) << e.location;
        // With a buffer bound to the attribute, GL's pointer value is a byte offset into that
        // buffer.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pointer), e.offset) << e.location;
    }
    EXPECT_FALSE(attribArrayEnabled(GLProgram::kAttribNormal));
}

TEST_F(VertexBufferTest, vertex_data_releases_a_replaced_stream_buffer)
{
    VertexBuffer* first = VertexBuffer::create(12, 1, GL_STATIC_DRAW);
    VertexBuffer* second = VertexBuffer::create(12, 1, GL_STATIC_DRAW);
    // Counts are compared with this starting value, so the test does not depend on what a new
    // buffer's count is.
    const auto firstCount = first->getReferenceCount();
    VertexData* data = VertexData::create();
    data->setStream(first, {false, 0, GLProgram::kAttribPosition, GL_FLOAT, 3});
    EXPECT_EQ(first->getReferenceCount(), firstCount + 1);
    // Setting a stream at a location already in use replaces it, and the reference held on the old
    // buffer has to go, or that buffer would never be freed.
    data->setStream(second, {false, 0, GLProgram::kAttribPosition, GL_FLOAT, 3});
    EXPECT_EQ(first->getReferenceCount(), firstCount);
    EXPECT_EQ(data->getStreamBuffer(GLProgram::kAttribPosition), second);
}

}  // namespace
}  // namespace engine::test
