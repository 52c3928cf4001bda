#!/usr/bin/env python3
"""Converts an X window dump (xwd: a ZPixmap of 24- or 32-bit pixels) into a PNG.
   xwd -root -silent | scripts/xwd2png.py OUT.png"""
import struct
import sys
import zlib


def main():
    data = sys.stdin.buffer.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, fmt, depth, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    ncolors = fields[19]
    if fmt != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd2png: only ZPixmap dumps of 24- or 32-bit pixels")
    unit = bits_per_pixel // 8
    visual_class = fields[13]
    # A DirectColor visual maps each channel through the colour map.
    cmap = []
    for i in range(ncolors):
        _, r, g, b = struct.unpack(">IHHH", data[header_size + i * 12:header_size + i * 12 + 10])
        cmap.append((r >> 8, g >> 8, b >> 8))
    direct = visual_class == 5 and ncolors > 0
    pixels = data[header_size + ncolors * 12:]
    order = "<" if byte_order == 0 else ">"

    def shift(mask):
        s = 0
        while mask and not mask & 1:
            mask >>= 1
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * unit]
        if unit == 4:
            values = struct.unpack(order + "%dI" % width, line)
        else:
            values = [int.from_bytes(line[i:i + 3], "little" if byte_order == 0 else "big")
                      for i in range(0, width * 3, 3)]
        row = bytearray(b"\0")
        for v in values:
            r, g, b = (v & red_mask) >> rs, (v & green_mask) >> gs, (v & blue_mask) >> bs
            if direct:
                r, g, b = cmap[min(r, ncolors - 1)][0], cmap[min(g, ncolors - 1)][1], cmap[min(b, ncolors - 1)][2]
            row += bytes((r, g, b))
        rows.append(bytes(row))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(sys.argv[1], "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
