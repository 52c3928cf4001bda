#pragma once
// The path of an interpolation as the Motion scope shows it: the path commanded (a line, an arc or
// a full circle, relative to where the axes stood at its start), the exact distance of a point
// from it, and the points travelled, kept in bounded memory. Logic only; the scope draws them.
#include "platform/ui/Plot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvo::instruments {

// An interpolation as its calls carry it: the axes assigned (0..3 = X..U), the end point of a line
// (two or three axes), or the centre and end point of an arc (end (0, 0): a full circle), relative
// to the start; CCW counter-clockwise with the first axis to the right and the second up.
struct PathCommand {
    enum class Kind { Line, Arc, Circle };
    Kind kind = Kind::Line;
    int card = 0;
    int count = 2;  // axes: 2, or 3 for a three-axis line
    std::array<int, 3> axes{0, 1, 2};
    std::array<std::int64_t, 3> end{};  // line: the end point; arc: its end point (first two)
    std::int64_t cx = 0, cy = 0;        // arc and circle: the centre
    bool ccw = false;
    friend bool operator==(const PathCommand&, const PathCommand&) = default;
};

// "line-2d", "line-3d", "arc" or "circle".
std::string pathKindName(const PathCommand& c);

using PathPoint = std::array<double, 3>;

// The commanded path placed at its start point.
class CommandedPath {
public:
    CommandedPath(const PathCommand& command, const PathPoint& start);

    int count() const { return count_; }
    // The distance of p from the path (all its axes).
    double distance(const PathPoint& p) const;
    // The distance in the plane of axes a and b (0..count-1) from the path's projection there.
    double planeDistance(const PathPoint& p, int a, int b) const;
    // The path as a polyline in the plane of axes a and b, fine enough to draw (an arc: a point
    // every half degree at most).
    std::vector<ui::PlotPoint> outline(int a, int b) const;

private:
    bool arc_ = false;
    int count_ = 2;
    PathPoint from_{}, to_{};  // line: its ends
    // Arc: centre, radius, start angle and signed sweep (positive counter-clockwise).
    double cx_ = 0, cy_ = 0, radius_ = 0, phi0_ = 0, sweep_ = 0;
    std::array<double, 2> arcPoint(double phi) const;
    double arcDistance(double x, double y) const;
};

// The points travelled, at most `capacity` (kCapacity unless told) of them: once full, every
// other point is dropped and from then on only every second (then fourth, ...) point is kept, so
// the whole path stays drawn in fixed memory. The latest point is always kept, and a point equal
// to the one before is not.
class PathTrail {
public:
    static constexpr std::size_t kCapacity = 16'384;

    explicit PathTrail(std::size_t capacity = kCapacity) : capacity_(capacity < 2 ? 2 : capacity) {}
    void push(const std::array<std::int32_t, 3>& p);
    void clear();
    std::size_t size() const { return kept_.size() + (tailKept() ? 0 : 1); }
    const std::array<std::int32_t, 3>& operator[](std::size_t i) const { return i < kept_.size() ? kept_[i] : tail_; }
    std::size_t stride() const { return stride_; }
    std::size_t capacity() const { return capacity_; }

private:
    bool tailKept() const { return kept_.empty() || !any_ || kept_.back() == tail_; }
    std::vector<std::array<std::int32_t, 3>> kept_;
    std::array<std::int32_t, 3> tail_{};
    bool any_ = false;
    std::size_t stride_ = 1;
    std::size_t count_ = 0;  // points pushed (distinct)
    std::size_t capacity_;
};

// One plane of a trail (axes a and b) as a plot's series, points in the order travelled.
class TrailPlane final : public ui::PlotSeries {
public:
    TrailPlane(std::shared_ptr<const PathTrail> trail, int a, int b) : trail_(std::move(trail)), a_(a), b_(b) {}
    std::size_t size() const override { return trail_->size(); }
    ui::PlotPoint point(std::size_t i) const override {
        const auto& p = (*trail_)[i];
        return {static_cast<double>(p[static_cast<std::size_t>(a_)]), static_cast<double>(p[static_cast<std::size_t>(b_)])};
    }

private:
    std::shared_ptr<const PathTrail> trail_;
    int a_, b_;
};

} // namespace tarvo::instruments
