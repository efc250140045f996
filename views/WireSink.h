#pragma once
#include <cstdint>
#include <utility>
#include <vector>
#include "core/Vector3.h"
#include "views/Cameras.h"

// Where the line and point drawing of the scene goes. Primitives arrive in paint order; a sink
// must give the picture that drawing them one after the other in that order gives.
class WireSink {
public:
    enum Kind { kLines = 0, kWideLines = 1, kPoints = 2, kStippledStrip = 3 };

    virtual ~WireSink() = default;
    // A line of width 1, or of width 2 with wide.
    virtual void line(const Vector3& a, const Vector3& b, const Vector3& colour, bool wide = false) = 0;
    // A point of the context's point size (3).
    virtual void point(const Vector3& p, const Vector3& colour) = 0;
    // A white line strip with stipple factor 3 and pattern 0x3333.
    virtual void stippledStrip(const std::vector<Vector3>& points) = 0;
    // Draws whatever is still held back.
    virtual void flush() = 0;

    void loop(const Vector3* points, size_t count, const Vector3& colour);
    // False when nothing within `margin` world units of the box (plus what points and wide lines
    // cover beyond their vertices) can show; then it need not be sent at all.
    virtual bool mayShow(const Vector3& min, const Vector3& max, float margin) const {
        (void)min, (void)max, (void)margin;
        return true;
    }
};

// Sends everything to OpenGL at once in runs of one kind, keeping the order exactly.
class ImmediateSink final : public WireSink {
public:
    ~ImmediateSink() override { flush(); }
    void line(const Vector3& a, const Vector3& b, const Vector3& colour, bool wide = false) override;
    void point(const Vector3& p, const Vector3& colour) override;
    void stippledStrip(const std::vector<Vector3>& points) override;
    void flush() override;

private:
    void begin(Kind kind);
    int open_ = -1;  // kind of the open glBegin run, -1 when none
};

// For an orthographic view without depth testing: collects primitives in the view's eye space and
// gives each a depth by its place in the order (later ones nearer), clipped to the view's depth
// range as its projection would. flush draws every kind in one call with depth testing, which
// gives the same picture as painting them in order. Falls back to ordered runs when the depth
// buffer is too coarse for the number of primitives.
class DepthOrderedSink final : public WireSink {
public:
    static constexpr float kNear = -1.0f;   // the orthographic projection's depth range
    static constexpr float kFar = 5000.0f;

    // width and height: the client size, for knowing what lies outside the view.
    DepthOrderedSink(const OrthoCamera& camera, int width, int height);
    ~DepthOrderedSink() override { flush(); }
    bool mayShow(const Vector3& min, const Vector3& max, float margin) const override;
    void line(const Vector3& a, const Vector3& b, const Vector3& colour, bool wide = false) override;
    void point(const Vector3& p, const Vector3& colour) override;
    void stippledStrip(const std::vector<Vector3>& points) override;
    void flush() override;

    size_t primitiveCount() const { return order_; }

private:
    struct Vertex {
        float x, y, t;  // eye right, eye up, distance along the view direction
        float r, g, b;
        uint32_t order;
    };
    Vertex toEye(const Vector3& p, const Vector3& colour) const;
    void drawOrdered();
    void drawWithDepth();

    Vector3 centre_, right_, up_, look_;
    float halfWidth_, halfHeight_;  // world units from the centre to the edges
    float pixel_;                   // world units per pixel
    std::vector<Vertex> vertices_[4];
    std::vector<std::pair<size_t, size_t>> strips_;  // first and count in the strip kind
    std::vector<std::pair<int, size_t>> runs_;       // kind and end of each run, for the ordered fallback
    uint32_t order_ = 0;
};
