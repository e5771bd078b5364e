#!/usr/bin/env python3
"""Writes the small seed files of the image fuzz targets (fuzz/corpus/image_decoder,
software_decoders, nine_patch). Run from the repository root; the files are committed."""
import gzip
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus")


def png(width, height, color_type, rows, bit_depth=8, extra=b""):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + row for row in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def pvr_v2(width, height, pixel_type, payload):
    header = struct.pack("<IIIIIIIIIII", 52, height, width, 0, pixel_type, len(payload), 32, 0, 0, 0, 0)
    return header + b"PVR!" + struct.pack("<I", 1) + payload


def pvr_v3(width, height, pixel_format, payload):
    header = b"PVR\x03" + struct.pack("<IQIIIIIIIII", 0, pixel_format, 0, 0, height, width, 1, 1, 1, 1, 0)
    return header + payload


def tiff_rgb(width, height, pixels):
    entries = [(256, 3, 1, width), (257, 3, 1, height), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 2),
               (273, 4, 1, 8), (277, 3, 1, 3), (278, 3, 1, height), (279, 4, 1, len(pixels))]
    ifd_offset = 8 + len(pixels)
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        ifd += struct.pack("<HHII", tag, kind, count, value)
    return b"II*\x00" + struct.pack("<I", ifd_offset) + pixels + ifd + struct.pack("<I", 0)


def write(directory, name, data):
    path = os.path.join(ROOT, directory)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def main():
    rgba = png(2, 2, 6, [b"\xff\x00\x00\x80\x00\xff\x00\xff", b"\x00\x00\xff\xff\x10\x20\x30\x40"])
    write("image_decoder", "rgba.png", rgba)
    write("image_decoder", "grey.png", png(3, 1, 0, [b"\x00\x80\xff"]))
    write("image_decoder", "palette.png", png(2, 1, 3, [b"\x00\x01"], extra=b""))
    write("image_decoder", "rgba.png.gz", gzip.compress(rgba))
    write("image_decoder", "rgba.ccz", b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(rgba)) + zlib.compress(rgba))
    write("image_decoder", "rgb.tif", tiff_rgb(2, 2, bytes(range(12))))
    write("image_decoder", "rgba8888.pvr", pvr_v2(2, 2, 0x12, bytes(range(16))))
    write("image_decoder", "pvrtc4.pvr", pvr_v2(8, 8, 0x19, bytes(range(32))))
    write("image_decoder", "etc1.pvr", pvr_v3(4, 4, 6, bytes(range(8))))
    write("image_decoder", "rgb565.pvr", pvr_v3(2, 2, 0x0005060500626772, bytes(8)))
    write("image_decoder", "etc1.pkm", b"PKM 10" + struct.pack(">HHHHH", 0, 4, 4, 4, 4) + bytes(range(8)))
    dds = bytearray(128)
    dds[0:4] = b"DDS "
    struct.pack_into("<IIII", dds, 12, 4, 4, 0, 0)
    dds[84:88] = b"DXT5"
    write("image_decoder", "dxt5.dds", bytes(dds) + bytes(range(16)))
    ktx = bytearray(64)
    ktx[1:4] = b"KTX"
    struct.pack_into("<I", ktx, 28, 0x8C92)
    struct.pack_into("<II", ktx, 36, 4, 4)
    struct.pack_into("<II", ktx, 56, 1, 0)
    write("image_decoder", "atc.ktx", bytes(ktx) + struct.pack("<I", 8) + bytes(range(8)))
    tga_header = bytes([0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0])
    write("image_decoder", "rle.tga", tga_header + bytes([0x83, 3, 2, 1]))

    write("software_decoders", "dxt1", bytes([0, 4, 4]) + bytes(range(8)))
    write("software_decoders", "dxt5", bytes([2, 8, 8]) + bytes(range(64)))
    write("software_decoders", "pvrtc4", bytes([3, 7, 7]) + bytes(range(32)))
    write("software_decoders", "pvrtc2", bytes([4, 15, 7]) + bytes(range(32)))
    write("software_decoders", "etc1", bytes([5, 5, 5]) + bytes(range(32)))
    write("software_decoders", "tga", bytes([7, 0, 0]) + tga_header + bytes([0x83, 3, 2, 1]))

    patch = bytearray(10 * 10 * 4)
    for x in (3, 4, 5):
        patch[x * 4 + 3] = 255
    for y in range(2, 7):
        patch[y * 10 * 4 + 3] = 255
    write("nine_patch", "plain", bytes([9, 9, 0, 0, 10, 10, 0]) + bytes(patch))
    write("nine_patch", "rotated", bytes([9, 9, 0, 0, 10, 10, 1]) + bytes(patch))


if __name__ == "__main__":
    main()
