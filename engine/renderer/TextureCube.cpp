/*
 * Builds a GL cube map from six image files. init decodes all six faces, brings them to one byte
 * layout and only then creates and fills the GL texture, so each failure it reports comes before
 * its first GL call. The decoded images stay alive through the upload, because the face records
 * may point straight into their pixels. setTexParameters changes filtering and wrapping later, and
 * both methods end by unbinding the cube map from texture unit 0.
 */
#include "renderer/TextureCube.h"

#include "base/Log.h"
#include "image/Image.h"
#include "renderer/GLStateCache.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

namespace {
namespace texture_cube {

// Images are reference counted, so the smart pointer gives up its reference instead of deleting
// the object.
struct ImageReleaser {
    void operator()(Image* image) const { image->release(); }
};
using CubeFaceImage = std::unique_ptr<Image, ImageReleaser>;

// One face ready for upload: GL format and tightly packed bytes.
struct CubeFacePixels {
    GLenum format = GL_RGBA;
    std::vector<unsigned char> converted;  // used when the image's layout needs widening
    // Points into the Image or into converted. The image must outlive this record in the first
    // case, and a copy of the record would still point into the original's vector in the second.
    const unsigned char* data = nullptr;
};

// The image is looked up through the search paths.
CubeFaceImage loadFace(const std::string& path)
{
    CubeFaceImage image(new Image());
    if (!image->initWithImageFile(path)) {
        log("TextureCube: face image \"%s\" is missing or cannot be decoded", path.c_str());
        return nullptr;
    }
    return image;
}

// RGBA and RGB upload as they are; grey and grey-alpha are widened to RGB and RGBA.
bool facePixels(const Image& image, const std::string& path, CubeFacePixels* out)
{
    // Widened before multiplying, so the product is not computed in int.
    const std::size_t pixels = static_cast<std::size_t>(image.getWidth()) *
                               static_cast<std::size_t>(image.getHeight());
    const unsigned char* source = image.getData();
    switch (image.getRenderFormat()) {
    case Texture2D::PixelFormat::RGBA8888:
        out->format = GL_RGBA;
        out->data = source;
        return true;
    case Texture2D::PixelFormat::RGB888:
        out->format = GL_RGB;
        out->data = source;
        return true;
    // One grey byte becomes three equal ones: 200 turns into 200, 200, 200.
    case Texture2D::PixelFormat::I8:
        out->format = GL_RGB;
        out->converted.resize(pixels * 3);
        for (std::size_t i = 0; i < pixels; ++i) {
            for (int c = 0; c < 3; ++c) out->converted[i * 3 + c] = source[i];
        }
        break;
    // Grey and alpha alternate in the source, so the pair 200, 128 becomes 200, 200, 200, 128.
    case Texture2D::PixelFormat::AI88:
        out->format = GL_RGBA;
        out->converted.resize(pixels * 4);
        for (std::size_t i = 0; i < pixels; ++i) {
            for (int c = 0; c < 3; ++c) out->converted[i * 4 + c] = source[i * 2];
            out->converted[i * 4 + 3] = source[i * 2 + 1];
        }
        break;
    default:
        log("TextureCube: face image \"%s\" has a pixel format a cube face cannot use",
            path.c_str());
        return false;
    }
    // Reached only by the two widening cases. The pointer is taken after resize, which may move
    // the vector's storage.
    out->data = out->converted.data();
    return true;
}

// GL samples a cube only when its six faces share one layout: among faces with alpha, a face
// without it is widened to RGBA, opaque.
void widenToRgba(CubeFacePixels& face, std::size_t pixels)
{
    // Expects three bytes per pixel. The source may be face.converted itself, when a grey face was
    // widened to RGB, so the result is built in a separate vector and swapped in after the last
    // read.
    std::vector<unsigned char> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = face.data[i * 3 + c];
        rgba[i * 4 + 3] = 255;
    }
    face.converted.swap(rgba);
    face.data = face.converted.data();
    face.format = GL_RGBA;
}

}  // namespace texture_cube
}  // namespace

TextureCube* TextureCube::create(const std::string& positiveX, const std::string& negativeX,
                                 const std::string& positiveY, const std::string& negativeY,
                                 const std::string& positiveZ, const std::string& negativeZ)
{
    return createAutoreleased<TextureCube>(positiveX, negativeX, positiveY, negativeY, positiveZ,
                                           negativeZ);
}

bool TextureCube::init(const std::string& positiveX, const std::string& negativeX,
                       const std::string& positiveY, const std::string& negativeY,
                       const std::string& positiveZ, const std::string& negativeZ)
{
    // This order matches the consecutive GL face constants, which the upload loop reaches by
    // adding the index to the positive X one.
    _imgPath = {positiveX, negativeX, positiveY, negativeY, positiveZ, negativeZ};

    // Load every face before touching GL: a missing face must not leave half a texture.
    std::array<texture_cube::CubeFaceImage, 6> images;
    std::array<texture_cube::CubeFacePixels, 6> faces;
    for (std::size_t i = 0; i < images.size(); ++i) {
        images[i] = texture_cube::loadFace(_imgPath[i]);
        if (!images[i] || !texture_cube::facePixels(*images[i], _imgPath[i], &faces[i])) return false;
        // Face 0 is checked against its own width, so a first face of 256 x 128 is refused for its
        // height. Later faces must match that width both ways.
        const int size = images[0]->getWidth();
        if (images[i]->getWidth() != size || images[i]->getHeight() != size) {
            log("TextureCube: face \"%s\" is not a %d x %d square like the first face",
                _imgPath[i].c_str(), size, size);
            return false;
        }
    }

    // One face with alpha is enough: with five RGB faces and one RGBA face, the five are widened.
    // If none has alpha, all stay RGB.
    const bool anyAlpha = std::any_of(faces.begin(), faces.end(),
                                      [](const texture_cube::CubeFacePixels& face) { return face.format == GL_RGBA; });
    const std::size_t pixelsPerFace = std::size_t(images[0]->getWidth()) * std::size_t(images[0]->getHeight());
    for (texture_cube::CubeFacePixels& face : faces) {
        if (anyAlpha && face.format == GL_RGB) texture_cube::widenToRgba(face, pixelsPerFace);
    }

    GLuint handle = 0;
    glGenTextures(1, &handle);
    GL::bindTextureN(0, handle, GL_TEXTURE_CUBE_MAP);
    // Rows are tightly packed. An RGB face 5 pixels wide has rows of 15 bytes, while GL's default
    // alignment of 4 would step 16 and skew the picture.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const GLenum format = faces[i].format;
        glTexImage2D(static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i), 0,
                     static_cast<GLint>(format), images[i]->getWidth(), images[i]->getHeight(), 0,
                     format, GL_UNSIGNED_BYTE, faces[i].data);
    }
    // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, so without a
    // plain filter the cube would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Replaces GL's default of repeating. OpenGL ES 2 also needs clamping for faces whose size is
    // not a power of two.
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    replaceName(handle);
    setSizeInPixels(images[0]->getWidth(), images[0]->getHeight());
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
    return true;
}

// Does nothing until init has succeeded. As init uploads no mipmaps, a minifying filter that uses
// them would leave the cube incomplete.
void TextureCube::setTexParameters(const TexParams& params)
{
    if (getName() == 0) return;
    GL::bindTextureN(0, getName(), GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
    GL::bindTextureN(0, 0, GL_TEXTURE_CUBE_MAP);
}

}  // namespace engine
