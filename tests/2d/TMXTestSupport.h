#pragma once

// TMX map texts written by the tests: a tile set image of three 16 × 16 tiles (red, green, and
// one in quadrants: red top-left, green top-right, blue bottom-left, white bottom-right) and
// layers whose ids are encoded as XML elements or Base64, plain, gzip or zlib.

#include <string>
#include <vector>

#include "CompressionTestSupport.h"
#include "SpriteTestSupport.h"

namespace engine::test {

/// The layer data encodings a map can use.
enum class TileEncoding { XML, BASE64, GZIP, ZLIB };

inline const char* encodingName(TileEncoding encoding)
{
    switch (encoding) {
    case TileEncoding::XML: return "xml";
    case TileEncoding::BASE64: return "base64";
    case TileEncoding::GZIP: return "gzip";
    case TileEncoding::ZLIB: return "zlib";
    }
    return "?";
}

/// A <data> element holding `ids`.
inline std::string tileData(const std::vector<std::uint32_t>& ids, TileEncoding encoding)
{
    if (encoding == TileEncoding::XML) {
        std::string text = "<data>";
        for (std::uint32_t id : ids) text += "<tile gid=\"" + std::to_string(id) + "\"/>";
        return text + "</data>";
    }
    std::vector<std::uint8_t> bytes = littleEndianIds(ids);
    std::string compression;
    if (encoding == TileEncoding::GZIP || encoding == TileEncoding::ZLIB) {
        bytes = compressBytes(bytes, encoding == TileEncoding::GZIP);
        compression = encoding == TileEncoding::GZIP ? " compression=\"gzip\"" : " compression=\"zlib\"";
    }
    return "<data encoding=\"base64\"" + compression + ">\n   " + base64Text(bytes) + "\n  </data>";
}

/// A <layer> element.
inline std::string tileLayer(const std::string& name, int width, int height, const std::vector<std::uint32_t>& ids,
                             TileEncoding encoding, const std::string& extraAttributes = "")
{
    return "<layer name=\"" + name + "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
           "\"" + extraAttributes + ">" + tileData(ids, encoding) + "</layer>";
}

/// A whole map of `width` × `height` tiles of `tileWidth` × `tileHeight` pixels, with the
/// three-tile set "tiles.png" (first GID 1) and `body` after it.
inline std::string tmxMap(const std::string& orientation, int width, int height, int tileWidth, int tileHeight,
                          const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"" + orientation +
           "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\" tilewidth=\"" +
           std::to_string(tileWidth) + "\" tileheight=\"" + std::to_string(tileHeight) + "\">\n" +
           "<tileset firstgid=\"1\" name=\"colours\" tilewidth=\"" + std::to_string(tileWidth) + "\" tileheight=\"" +
           std::to_string(tileHeight) + "\"><image source=\"tiles.png\" width=\"" + std::to_string(3 * tileWidth) +
           "\" height=\"" + std::to_string(tileHeight) + "\"/></tileset>\n" + body + "\n</map>\n";
}

/// Three tiles of `w` × `h` side by side: red, green, and the quadrant tile.
inline SpritePicture threeTiles(int w, int h)
{
    SpritePicture picture(3 * w, h, kRed);
    picture.paint(w, 0, w, h, kGreen);
    picture.paint(2 * w, 0, w / 2, h / 2, kRed);
    picture.paint(2 * w + w / 2, 0, w / 2, h / 2, kGreen);
    picture.paint(2 * w, h / 2, w / 2, h / 2, kBlue);
    picture.paint(2 * w + w / 2, h / 2, w / 2, h / 2, kWhite);
    return picture;
}

}  // namespace engine::test
