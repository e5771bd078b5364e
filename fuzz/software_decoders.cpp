// Runs the software block decoders and the TGA loader over arbitrary data. The first bytes
// choose the decoder and a small size; the decoders are only given as many input bytes as the
// level needs, as Image guarantees.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/BlockTextureDecoders.h"
#include "image/Etc1Decoder.h"
#include "image/PvrtcDecoder.h"
#include "image/TgaLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3) return 0;
    const int kind = data[0] % 8;
    const int width = 1 + data[1] % 64;
    const int height = 1 + data[2] % 64;
    const std::uint8_t* payload = data + 3;
    const std::size_t available = size - 3;
    // Four bytes per pixel is the widest output here; the ETC1 calls below write 3 or 2 bytes per
    // pixel into the same buffer and leave the rest unused.
    std::vector<std::uint8_t> out(std::size_t(width) * height * 4);
    switch (kind) {
        case 0:
        case 1:
        case 2: {
            // Kinds 0, 1 and 2 become flags 1, 3 and 5, the values cast to both decoder enums.
            // Flag 1 is sized with 8 bytes per block and the others with 16, and one length check
            // serves both decoders because they read the same payload.
            const int variant = kind == 0 ? 1 : kind == 1 ? 3 : 5;
            const auto needed = engine::blockCompressedSize(width, height, variant == 1 ? 8 : 16);
            if (std::int64_t(available) < needed) return 0;
            engine::s3tcDecode(payload, out.data(), width, height, static_cast<engine::S3TCDecodeFlag>(variant));
            engine::atitcDecode(payload, out.data(), width, height, static_cast<engine::ATITCDecodeFlag>(variant));
            break;
        }
        case 3:
        case 4: {
            const bool twoBit = kind == 4;
            const auto needed = engine::pvrtcEncodedSize(width, height, twoBit);
            if (available < needed) return 0;
            engine::pvrtcDecompress(payload, width, height, out.data(), twoBit);  // refuses other sizes
            break;
        }
        case 5: {
            if (available < engine::etc1EncodedSize(width, height)) return 0;
            // The last argument is the row stride, so it must follow the pixel size: a width of 10
            // gives 30 bytes for 3-byte pixels and 20 for 2-byte ones.
            engine::etc1DecodeImage(payload, out.data(), width, height, 3, width * 3);
            engine::etc1DecodeImage(payload, out.data(), width, height, 2, width * 2);
            break;
        }
        case 6:
            // The length test has to come first, since the header check is given no size to stop
            // at.
            if (available >= std::size_t(engine::kPkmHeaderSize) && engine::etc1PkmIsValid(payload)) {
                (void)engine::etc1PkmGetWidth(payload);
            }
            break;
        default: {
            // Unlike the decoders above, the loader is told how many bytes there are, so short
            // input is passed on for it to refuse.
            engine::TGAImage* tga = engine::tgaLoadBuffer(payload, std::int64_t(available));
            engine::tgaDestroy(tga);
            break;
        }
    }
    return 0;
}
