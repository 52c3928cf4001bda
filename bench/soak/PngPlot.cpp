/*
 * Renders a line plot into an RGB byte buffer and encodes that buffer as a PNG file by hand. The
 * plot function maps points to pixels and draws grid, labels, axes and curve in that order, so
 * later strokes cover earlier ones. Lines and text reach the buffer through one clipping pixel
 * setter. The encoder then adds a filter byte to each row, splits the rows into stored blocks and
 * wraps them in checksummed chunks.
 */
#include "bench/soak/PngPlot.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

namespace tarvo::bench {

namespace {

// The table is filled on the first call and reused. Inverting on entry and exit means a previous
// result passed as crc continues the sum over further data; the default 0 starts a new one.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static std::uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Most significant byte first, the order PNG and zlib's checksum use: 0x01020304 is appended as 1,
// 2, 3, 4.
void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<std::uint8_t>(x >> s));
}

// The length field counts the data alone, while the CRC covers type and data, so it starts after
// the four length bytes. Empty data is valid and gives a 12-byte chunk.
void chunk(std::ofstream& out, const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> c;
    put32(c, static_cast<std::uint32_t>(data.size()));
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data.begin(), data.end());
    put32(c, crc32(c.data() + 4, c.size() - 4));
    out.write(reinterpret_cast<const char*>(c.data()), static_cast<std::streamsize>(c.size()));
}

// 5x7 glyphs, one byte per row, the high five bits of each.
const std::map<char, std::array<std::uint8_t, 7>>& glyphs() {
    // Axis labels and the output of shortNumber are limited to these characters; text leaves a
    // blank cell for a character with no entry, lower-case letters included.
    static const std::map<char, std::array<std::uint8_t, 7>> g{
        {'0', {0x70, 0x88, 0x98, 0xA8, 0xC8, 0x88, 0x70}}, {'1', {0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70}},
        {'2', {0x70, 0x88, 0x08, 0x10, 0x20, 0x40, 0xF8}}, {'3', {0xF8, 0x10, 0x20, 0x10, 0x08, 0x88, 0x70}},
        {'4', {0x10, 0x30, 0x50, 0x90, 0xF8, 0x10, 0x10}}, {'5', {0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70}},
        {'6', {0x30, 0x40, 0x80, 0xF0, 0x88, 0x88, 0x70}}, {'7', {0xF8, 0x08, 0x10, 0x20, 0x40, 0x40, 0x40}},
        {'8', {0x70, 0x88, 0x88, 0x70, 0x88, 0x88, 0x70}}, {'9', {0x70, 0x88, 0x88, 0x78, 0x08, 0x10, 0x60}},
        {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x60}}, {' ', {0, 0, 0, 0, 0, 0, 0}},
        {'K', {0x88, 0x90, 0xA0, 0xC0, 0xA0, 0x90, 0x88}}, {'M', {0x88, 0xD8, 0xA8, 0xA8, 0x88, 0x88, 0x88}},
        {'B', {0xF0, 0x88, 0x88, 0xF0, 0x88, 0x88, 0xF0}}, {'A', {0x70, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88}},
        {'R', {0xF0, 0x88, 0x88, 0xF0, 0xA0, 0x90, 0x88}}, {'S', {0x78, 0x80, 0x80, 0x70, 0x08, 0x08, 0xF0}},
        {'C', {0x70, 0x88, 0x80, 0x80, 0x80, 0x88, 0x70}}, {'T', {0xF8, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
        {'I', {0x70, 0x20, 0x20, 0x20, 0x20, 0x20, 0x70}}, {'O', {0x70, 0x88, 0x88, 0x88, 0x88, 0x88, 0x70}},
        {'N', {0x88, 0xC8, 0xA8, 0x98, 0x88, 0x88, 0x88}}, {'E', {0xF8, 0x80, 0x80, 0xF0, 0x80, 0x80, 0xF8}},
        {'-', {0x00, 0x00, 0x00, 0xF8, 0x00, 0x00, 0x00}},
    };
    return g;
}

// 2500000 becomes 2.5M and 42000 becomes 42K. Rounding happens after the unit is chosen, so 999999
// reads 1000K.
std::string shortNumber(double v) {
    char buf[32];
    if (v >= 1e6) std::snprintf(buf, sizeof buf, "%.1fM", v / 1e6);
    else if (v >= 1e3) std::snprintf(buf, sizeof buf, "%.0fK", v / 1e3);
    else std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

} // namespace

void Canvas::set(int x, int y, std::uint32_t rgb) {
    // Pixels outside the canvas are dropped, so text and lines may run over the edges without
    // checks of their own.
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    auto* p = &px_[static_cast<std::size_t>((y * w_ + x) * 3)];
    p[0] = static_cast<std::uint8_t>(rgb >> 16);
    p[1] = static_cast<std::uint8_t>(rgb >> 8);
    p[2] = static_cast<std::uint8_t>(rgb);
}

// Integer Bresenham for every direction, drawing both end points; equal ends give one pixel. From
// (0,0) to (3,1) it sets (0,0), (1,0), (2,1) and (3,1).
void Canvas::line(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        set(x0, y0, rgb);
        if (x0 == x1 && y0 == y1) break;
        // Taken once before either step, so both tests see the same error and one pass can move
        // diagonally.
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

// x and y are the top left corner of the first glyph, and each font pixel becomes a square of
// scale by scale pixels.
void Canvas::text(int x, int y, const std::string& s, std::uint32_t rgb, int scale) {
    for (char ch : s) {
        const auto it = glyphs().find(ch);
        if (it != glyphs().end())
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (it->second[static_cast<std::size_t>(r)] & (0x80 >> c))
                        for (int a = 0; a < scale; ++a)
                            for (int b = 0; b < scale; ++b) set(x + c * scale + a, y + r * scale + b, rgb);
        // Five glyph columns plus one blank. It advances for unknown characters too.
        x += 6 * scale;
    }
}

bool Canvas::writePng(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    static const std::uint8_t sig[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.write(reinterpret_cast<const char*>(sig), sizeof sig);
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, static_cast<std::uint32_t>(w_));
    put32(ihdr, static_cast<std::uint32_t>(h_));
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(out, "IHDR", ihdr);
    // Raw scanlines (filter 0), wrapped in zlib with stored blocks.
    std::vector<std::uint8_t> raw;
    const std::size_t stride = static_cast<std::size_t>(w_) * 3;
    for (int y = 0; y < h_; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), px_.begin() + static_cast<std::ptrdiff_t>(y * stride),
                   px_.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride));
    }
    // The zlib header; read as one big-endian number it must be a multiple of 31, and 0x7801 is 31
    // * 991.
    std::vector<std::uint8_t> z{0x78, 0x01};
    // The test for empty data lets an image without rows still emit one final block of length 0,
    // which the stream needs.
    for (std::size_t at = 0; at < raw.size() || raw.empty();) {
        // A stored block's length has 16 bits. A 900 by 480 image has 480 * 2701 = 1296480 raw
        // bytes and so takes 20 blocks.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        z.push_back(last ? 1 : 0);
        // The length and then its complement, both low byte first, unlike the other numbers in a
        // PNG.
        z.push_back(static_cast<std::uint8_t>(n));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n));
        z.push_back(static_cast<std::uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (last) break;
    }
    // Adler-32 over the raw scanlines, not over the block headers; zlib expects it after the last
    // block.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return static_cast<bool>(out);
}

bool plotPng(const std::string& path, const std::vector<Point>& points, const std::string& xLabel,
             const std::string& yLabel) {
    Canvas c(900, 480);
    const int left = 90, right = 870, top = 40, bottom = 420;
    double xMax = 1, yMin = 0, yMax = 1;
    if (!points.empty()) {
        // The x axis starts at 0 and ends at the last point, so points must be in ascending x.
        xMax = std::max(1.0, points.back().x);
        yMin = points.front().y;
        yMax = points.front().y;
        for (const auto& p : points) {
            yMin = std::min(yMin, p.y);
            yMax = std::max(yMax, p.y);
        }
        // Values from 100 to 200 get a pad of 10 and an axis from 90 to 210. A flat curve at zero
        // or above still gets a range above zero, which the division in px relies on.
        const double pad = std::max(1.0, (yMax - yMin) * 0.1);
        yMin = std::max(0.0, yMin - pad);
        yMax += pad;
    }
    const std::uint32_t grid = 0xdddddd, axis = 0x333333, ink = 0x1f5fbf;
    for (int i = 0; i <= 4; ++i) {
        // Multiplying before dividing keeps the integer steps exact: y is 420, 325, 230, 135 and
        // 40.
        const int y = bottom - (bottom - top) * i / 4;
        c.line(left, y, right, y, grid);
        c.text(8, y - 7, shortNumber(yMin + (yMax - yMin) * i / 4), axis, 2);
        const int x = left + (right - left) * i / 4;
        c.line(x, top, x, bottom, grid);
        c.text(x - 20, bottom + 12, shortNumber(xMax * i / 4), axis, 2);
    }
    c.line(left, bottom, right, bottom, axis);
    c.line(left, top, left, bottom, axis);
    c.text(left, 10, yLabel, axis, 2);
    // A character cell is 12 pixels wide at scale 2, so the label ends at the right edge of the
    // plot.
    c.text(right - static_cast<int>(xLabel.size()) * 12, bottom + 40, xLabel, axis, 2);
    // Pixel rows count downwards, hence the subtraction: yMin lands on bottom and yMax on top.
    auto px = [&](const Point& p) {
        return std::pair<int, int>{left + static_cast<int>((right - left) * p.x / xMax),
                                   bottom - static_cast<int>((bottom - top) * (p.y - yMin) / (yMax - yMin))};
    };
    // Each segment is drawn twice, one row apart, for a thicker curve. A single point draws no
    // segment.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const auto [x0, y0] = px(points[i - 1]);
        const auto [x1, y1] = px(points[i]);
        c.line(x0, y0, x1, y1, ink);
        c.line(x0, y0 + 1, x1, y1 + 1, ink);
    }
    return c.writePng(path);
}

} // namespace tarvo::bench
