#pragma once

// A bitmap font file (BDF text) of one 16-pixel strike holding a single 'A' of 12 × 16 pixels
// stored one bit per pixel, as bitmap fonts and the small sizes of many Chinese fonts store
// their glyphs. Every row of the glyph is the same, given in hex: "FFF0" fills it, "FC00" its
// left half.

#include <string>

namespace engine::test {

inline std::string oneBitFontOfA(const std::string& family, const std::string& rowHex)
{
    std::string font = "STARTFONT 2.1\nFONT -copper-" + family +
                       "-medium-r-normal--16-160-75-75-c-120-iso10646-1\n"
                       "SIZE 16 75 75\nFONTBOUNDINGBOX 12 16 0 -2\nSTARTPROPERTIES 6\n"
                       "FAMILY_NAME \"" + family + "\"\nPIXEL_SIZE 16\nFONT_ASCENT 14\nFONT_DESCENT 2\n"
                       "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\nCHARS 1\n"
                       "STARTCHAR A\nENCODING 65\nSWIDTH 750 0\nDWIDTH 12 0\nBBX 12 16 0 -2\nBITMAP\n";
    for (int row = 0; row < 16; ++row) font += rowHex + "\n";
    return font + "ENDCHAR\nENDFONT\n";
}

}  // namespace engine::test
