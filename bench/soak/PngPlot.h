#pragma once
// A line plot written as a PNG without any library: an RGB canvas, lines, a small digit font,
// and a PNG encoder with stored (uncompressed) deflate blocks.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvo::bench {

class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h * 3), 255) {}
    int width() const { return w_; }
    int height() const { return h_; }
    void set(int x, int y, std::uint32_t rgb);
    void line(int x0, int y0, int x1, int y1, std::uint32_t rgb);
    // Digits, '.', ' ' and a few capitals (K, M, B, A), 5 by 7 pixels each, scaled.
    void text(int x, int y, const std::string& s, std::uint32_t rgb, int scale = 1);
    bool writePng(const std::string& path) const;

private:
    int w_, h_;
    std::vector<std::uint8_t> px_;
};

struct Point {
    double x, y;
};

// Plots y over x with axes and the ranges written at the ends; false when it cannot be written.
bool plotPng(const std::string& path, const std::vector<Point>& points, const std::string& xLabel,
             const std::string& yLabel);

} // namespace tarvo::bench
