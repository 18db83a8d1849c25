"""Small pictures made in pure Python for the demo world: PNG (zlib) and baseline JPEG.

The JPEG writer keeps only each 8x8 block's average colour (no AC terms), which is plenty for
placeholder photos: soft colour blocks that any decoder reads.
"""

import struct
import zlib


def _png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, pixel):
    """PNG of width x height; pixel(x, y) gives (r, g, b)."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))
    return (b"\x89PNG\r\n\x1a\n"
            + _png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _png_chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + _png_chunk(b"IEND", b""))


# Huffman table for DC differences (the usual luminance table) and a one-symbol AC table (end of block).
_DC_BITS = [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0]
_DC_VALUES = list(range(12))
_AC_BITS = [1] + [0] * 15
_AC_VALUES = [0]
_QUANT = 8


def _huffman_codes(bits, values):
    codes, code, index = {}, 0, 0
    for length in range(1, 17):
        for _ in range(bits[length - 1]):
            codes[values[index]] = (code, length)
            code += 1
            index += 1
        code <<= 1
    return codes


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.value = 0
        self.count = 0

    def write(self, code, length):
        for shift in range(length - 1, -1, -1):
            self.value = (self.value << 1) | ((code >> shift) & 1)
            self.count += 1
            if self.count == 8:
                self.out.append(self.value)
                if self.value == 0xFF:
                    self.out.append(0)
                self.value = self.count = 0

    def finish(self):
        if self.count:
            self.write((1 << (8 - self.count)) - 1, 8 - self.count)
        return bytes(self.out)


def _segment(marker, payload):
    return struct.pack(">BBH", 0xFF, marker, len(payload) + 2) + payload


def jpeg(width, height, block_colour):
    """Baseline JPEG; block_colour(bx, by) gives the (r, g, b) of the 8x8 block at block column bx, row by."""
    dc_codes = _huffman_codes(_DC_BITS, _DC_VALUES)
    ac_codes = _huffman_codes(_AC_BITS, _AC_VALUES)
    writer = _BitWriter()
    previous = [0, 0, 0]
    for by in range((height + 7) // 8):
        for bx in range((width + 7) // 8):
            r, g, b = block_colour(bx, by)
            ycc = (0.299 * r + 0.587 * g + 0.114 * b,
                   128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                   128 + 0.5 * r - 0.418688 * g - 0.081312 * b)
            for component, level in enumerate(ycc):
                dc = int(round(8 * (level - 128) / _QUANT))
                diff = dc - previous[component]
                previous[component] = dc
                size = abs(diff).bit_length()
                writer.write(*dc_codes[size])
                if size:
                    writer.write(diff if diff > 0 else diff + (1 << size) - 1, size)
                writer.write(*ac_codes[0])
    scan = writer.finish()
    quant = bytes([0]) + bytes([_QUANT] * 64)
    frame = struct.pack(">BHHB", 8, height, width, 3) + bytes([1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0])
    tables = (bytes([0x00]) + bytes(_DC_BITS) + bytes(_DC_VALUES)
              + bytes([0x10]) + bytes(_AC_BITS) + bytes(_AC_VALUES))
    start_of_scan = bytes([3, 1, 0x00, 2, 0x00, 3, 0x00, 0, 63, 0])
    return (b"\xff\xd8"
            + _segment(0xE0, b"JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00")
            + _segment(0xDB, quant)
            + _segment(0xC0, frame)
            + _segment(0xC4, tables)
            + _segment(0xDA, start_of_scan)
            + scan + b"\xff\xd9")


def demo_photo(index, width=160, height=120):
    """A soft two-colour gradient photo, different for each index."""
    hue = [(220, 90, 60), (60, 140, 210), (90, 170, 90), (230, 180, 50), (150, 90, 190), (40, 160, 160)]
    first, second = hue[index % len(hue)], hue[(index * 5 + 1) % len(hue)]
    columns, rows = (width + 7) // 8, (height + 7) // 8

    def colour(bx, by):
        t = (bx / max(columns - 1, 1) + by / max(rows - 1, 1)) / 2
        return tuple(int(a + (b - a) * t) for a, b in zip(first, second))
    return jpeg(width, height, colour)


def demo_avatar(index, size=50):
    """A square avatar: a coloured disc on white, as PNG."""
    palette = [(232, 98, 80), (72, 133, 237), (52, 168, 83), (251, 188, 5), (155, 81, 224), (0, 172, 193)]
    colour = palette[index % len(palette)]
    radius = size / 2 - 2

    def pixel(x, y):
        inside = (x - size / 2 + 0.5) ** 2 + (y - size / 2 + 0.5) ** 2 <= radius ** 2
        return colour if inside else (255, 255, 255)
    return png(size, size, pixel)
