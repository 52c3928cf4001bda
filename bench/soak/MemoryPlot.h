#pragma once
// The soak's resident memory curve as a PNG, drawn headless by the plotting library.
#include <string>
#include <vector>

namespace tarvo::bench {

struct Point {
    double x, y;
};

// Plots y over x with labelled axes; false when the file cannot be written. Draws offscreen
// (no display needed): it makes its own application object when there is none.
bool plotPng(const std::string& path, const std::vector<Point>& points, const std::string& xLabel,
             const std::string& yLabel);

} // namespace tarvo::bench
