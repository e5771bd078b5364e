"""Pictures for the windowed-play test: X window dumps (xwd) and PNG files read into RGB rows,
PNG files written, and a tolerant comparison of two pictures of one size."""

import struct
import zlib


class Picture:
    """An RGB picture: `rows[y][x]` is an (r, g, b) tuple, y counted from the top."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def crop(self, left, top, width, height):
        return Picture(width, height, [row[left:left + width] for row in self.rows[top:top + height]])

    def scaled(self, width, height):
        """Nearest-neighbour resampling to `width` x `height` (itself when it has that size)."""
        if (width, height) == (self.width, self.height):
            return self
        rows = []
        for y in range(height):
            source = self.rows[min(self.height - 1, y * self.height // height)]
            rows.append([source[min(self.width - 1, x * self.width // width)] for x in range(width)])
        return Picture(width, height, rows)


def read_xwd(path):
    """A dump of `xwd -silent` (ZPixmap, 24 or 32 bits per pixel, true colour)."""
    data = open(path, "rb").read()
    header_size, version = struct.unpack(">II", data[:8])
    if version != 7:
        raise ValueError(f"{path}: not an X window dump")
    fields = struct.unpack(">25I", data[:100])
    (pixmap_format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual_class, red_mask, green_mask, blue_mask,
     _bits_per_rgb, _entries, ncolors) = fields[2:20]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError(f"{path}: unsupported dump ({pixmap_format}, {bits_per_pixel} bits)")
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = [shift(m) for m in (red_mask, green_mask, blue_mask)]
    rows = []
    for y in range(height):
        line = data[offset + y * bytes_per_line: offset + y * bytes_per_line + width * step]
        row = []
        for x in range(0, width * step, step):
            value = int.from_bytes(line[x:x + step], order)
            row.append(((value >> shifts[0]) & 255, (value >> shifts[1]) & 255, (value >> shifts[2]) & 255))
        rows.append(row)
    return Picture(width, height, rows)


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing (what the game writes)."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    at = 8
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: unsupported PNG")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    rows = []
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return Picture(width, height, rows)


def write_png(picture, path):
    """Writes `picture` as an RGB PNG (for a look at what the test saw)."""
    raw = b"".join(b"\x00" + bytes(v for pixel in row for v in pixel) for row in picture.rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", picture.width, picture.height, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6))
                  + chunk(b"IEND", b""))


def reduced(picture, block):
    """Each `block` x `block` square averaged into one pixel (a partial edge square dropped)."""
    rows = []
    for top in range(0, picture.height - block + 1, block):
        band = picture.rows[top:top + block]
        row = []
        for left in range(0, picture.width - block + 1, block):
            total = [0, 0, 0]
            for line in band:
                for pixel in line[left:left + block]:
                    total[0] += pixel[0]
                    total[1] += pixel[1]
                    total[2] += pixel[2]
            row.append(tuple(v // (block * block) for v in total))
        rows.append(row)
    return Picture(len(rows[0]) if rows else 0, len(rows), rows)


def difference(a, b, tolerance=24, block=3):
    """The share (0..1) of `block`-pixel squares whose mean colours differ by more than
    `tolerance` in a channel between two pictures of one size: a shift by a pixel or two, as
    scaling and rounding give, counts little; a different screen counts fully."""
    if (a.width, a.height) != (b.width, b.height):
        raise ValueError(f"sizes differ: {a.width}x{a.height} and {b.width}x{b.height}")
    a, b = reduced(a, block), reduced(b, block)
    differing = 0
    for row_a, row_b in zip(a.rows, b.rows):
        for pa, pb in zip(row_a, row_b):
            if abs(pa[0] - pb[0]) > tolerance or abs(pa[1] - pb[1]) > tolerance or abs(pa[2] - pb[2]) > tolerance:
                differing += 1
    return differing / float(a.width * a.height)
