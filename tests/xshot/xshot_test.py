#!/usr/bin/env python3
"""scripts/xshot.py on a virtual X server: a window of a colormap of its own lying wholly inside a
lower window of that colormap (a message box over its dialog, as Qt makes them) comes out with its
own pixels, at 24 and at 16 bits a pixel.
   xshot_test.py SCRIPTS_DIR      (needs Xvfb; libX11 through ctypes)"""
import ctypes
import ctypes.util
import os
import struct
import subprocess
import sys
import tempfile
import zlib

WIDTH, HEIGHT = 320, 200

# (depth, pixel value of the lower window, of the window inside it, their RGB in the picture).
# At 16 bits (5-6-5) a channel of n bits is scaled to 0..255 as v * 255 // (2^n - 1).
CASES = [
    (24, 0xc0c0c0, 0x2060a0, (0xc0, 0xc0, 0xc0), (0x20, 0x60, 0xa0)),
    (16, (24 << 11) | (48 << 5) | 24, (4 << 11) | (24 << 5) | 20,
     (24 * 255 // 31, 48 * 255 // 63, 24 * 255 // 31), (4 * 255 // 31, 24 * 255 // 63, 20 * 255 // 31)),
]
LOWER = (20, 20, 260, 160)   # x, y, width, height
INSIDE = (100, 80, 80, 50)


class XSetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int),
                ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int),
                ("event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("cursor", ctypes.c_ulong)]


CW_BACK_PIXEL, CW_OVERRIDE_REDIRECT, CW_COLORMAP = 1 << 1, 1 << 9, 1 << 13


def x11():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XDefaultVisual.restype = ctypes.c_void_p
    lib.XDefaultVisual.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XDefaultDepth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XCreateColormap.restype = ctypes.c_ulong
    lib.XCreateColormap.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p, ctypes.c_int]
    lib.XCreateWindow.restype = ctypes.c_ulong
    lib.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                                  ctypes.POINTER(XSetWindowAttributes)]
    lib.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return lib


def show_windows(lib, display, lower_pixel, inside_pixel):
    """Two sibling top-level windows sharing a colormap that is not the screen's default."""
    root = lib.XDefaultRootWindow(display)
    visual = lib.XDefaultVisual(display, 0)
    colormap = lib.XCreateColormap(display, root, visual, 0)
    for (x, y, w, h), pixel in ((LOWER, lower_pixel), (INSIDE, inside_pixel)):
        attrs = XSetWindowAttributes(background_pixel=pixel, override_redirect=1, colormap=colormap)
        win = lib.XCreateWindow(display, root, x, y, w, h, 0, lib.XDefaultDepth(display, 0), 1,
                                visual, CW_BACK_PIXEL | CW_OVERRIDE_REDIRECT | CW_COLORMAP,
                                ctypes.byref(attrs))
        lib.XMapWindow(display, win)
    lib.XSync(display, 0)  # mapped and their backgrounds painted before the shot


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, size = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            size = struct.unpack(">II", body[:8])
            assert body[8:10] == b"\x08\x02", "not 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 3 * size[0]
    assert all(raw[y * stride] == 0 for y in range(size[1])), "a row with a filter"
    return size, lambda x, y: tuple(raw[y * stride + 1 + 3 * x:y * stride + 4 + 3 * x])


def run_case(scripts, lib, depth, lower_pixel, inside_pixel, lower_rgb, inside_rgb):
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                               f"{WIDTH}x{HEIGHT}x{depth}", "-nolisten", "tcp"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as f:
            number = f.readline().strip()  # written once the server takes clients
        assert number, "Xvfb did not start"
        env = dict(os.environ, DISPLAY=":" + number)
        display = lib.XOpenDisplay(env["DISPLAY"].encode())
        assert display, "cannot open the virtual display"
        show_windows(lib, display, lower_pixel, inside_pixel)
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "shot.png")
            subprocess.run([sys.executable, os.path.join(scripts, "xshot.py"), out], env=env,
                           check=True, timeout=60)
            size, pixel = read_png(out)
        lib.XCloseDisplay(display)
        failures = []
        if size != (WIDTH, HEIGHT):
            failures.append(f"picture {size}, screen {(WIDTH, HEIGHT)}")
        probes = [((INSIDE[0] + 1, INSIDE[1] + 1), inside_rgb, "inside window, corner"),
                  ((INSIDE[0] + 40, INSIDE[1] + 25), inside_rgb, "inside window, middle"),
                  ((INSIDE[0] - 1, INSIDE[1]), lower_rgb, "lower window, left of it"),
                  ((LOWER[0], LOWER[1]), lower_rgb, "lower window, corner")]
        for (x, y), want, where in probes:
            if pixel(x, y) != want:
                failures.append(f"{depth} bits, {where} ({x},{y}): {pixel(x, y)}, want {want}")
        return failures
    finally:
        server.terminate()
        server.wait(timeout=30)


def main():
    scripts = sys.argv[1]
    lib = x11()
    failures = []
    for case in CASES:
        failures += run_case(scripts, lib, *case)
    for f in failures:
        print("FAIL:", f)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
