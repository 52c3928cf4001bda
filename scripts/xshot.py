#!/usr/bin/env python3
"""Writes the screen of $DISPLAY, as it shows, into a PNG: one GetImage of the root window.
   scripts/xshot.py OUT.png

xwd -root reads a screen whose windows use colormaps other than the default one (Qt gives its
windows a colormap of their own) window by window, and it reads all windows of one colormap
through the lowest of them: a window lying wholly inside a lower one of the program's own (a
message box over its dialog) comes out as the black the server returns for an obscured part.
The root window's image is the screen itself. Needs only libX11."""
import ctypes
import ctypes.util
import struct
import sys
import zlib


class XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage; the image is only read, never built or resized.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XWindowAttributes(ctypes.Structure):
    # Only the geometry is read; the rest of the structure is room the call may fill.
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("rest", ctypes.c_byte * 256)]


Z_PIXMAP = 2
ALL_PLANES = ctypes.c_ulong(-1).value


def shift(mask):
    s = 0
    while mask and not mask & 1:
        mask >>= 1
        s += 1
    return s


def grab():
    """The root window's pixels as rows of RGB bytes, with the width and height."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                         ctypes.POINTER(XWindowAttributes)]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("xshot: cannot open the display (is DISPLAY set?)")
    root = x11.XDefaultRootWindow(display)
    attrs = XWindowAttributes()
    x11.XGetWindowAttributes(display, root, ctypes.byref(attrs))
    width, height = attrs.width, attrs.height
    image = x11.XGetImage(display, root, 0, 0, width, height, ALL_PLANES, Z_PIXMAP)
    if not image:
        sys.exit("xshot: the server returned no image of the screen")
    im = image.contents
    unit = im.bits_per_pixel // 8
    if unit not in (2, 3, 4):
        sys.exit("xshot: only screens of 16-, 24- or 32-bit pixels")
    data = ctypes.string_at(im.data, im.bytes_per_line * height)
    order = "little" if im.byte_order == 0 else "big"
    masks = (im.red_mask, im.green_mask, im.blue_mask)
    shifts = tuple(shift(m) for m in masks)
    tops = tuple(m >> s for m, s in zip(masks, shifts))
    # The usual screen: bytes B, G, R (and a pad byte) for each pixel, taken apart by slices.
    bgr = order == "little" and masks == (0xff0000, 0xff00, 0xff)
    rows = []
    for y in range(height):
        line = data[y * im.bytes_per_line:y * im.bytes_per_line + width * unit]
        row = bytearray(3 * width)
        if bgr:
            row[0::3], row[1::3], row[2::3] = line[2::unit], line[1::unit], line[0::unit]
        else:
            for x in range(width):
                v = int.from_bytes(line[x * unit:(x + 1) * unit], order)
                row[3 * x:3 * x + 3] = bytes(((v & m) >> s) * 255 // t
                                             for m, s, t in zip(masks, shifts, tops))
        rows.append(b"\0" + bytes(row))  # PNG filter type: none
    x11.XCloseDisplay(display)  # the image goes with the process
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    try:
        with open(path, "wb") as f:
            f.write(png)
    except OSError as e:
        sys.exit(f"xshot: cannot write {path}: {e.strerror}")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: xshot.py OUT.png")
    write_png(sys.argv[1], *grab())


if __name__ == "__main__":
    main()
