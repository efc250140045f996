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
    virtual bool mayShow(const Vector3& min, const Vector3& max, float margin) {
        (void)min, (void)max, (void)margin;
        return true;
    }
    // What follows belongs to no box asked about by mayShow.
    virtual void endObject() {}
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

// For an orthographic view without depth testing: collects primitives and gives each a depth by its
// place in the order (later ones nearer), so that drawing every kind in one call with depth testing
// gives the picture that painting them in order gives. Only the coordinate along the view axis is
// replaced; the others reach OpenGL untouched, so every primitive lands on the same pixels. What
// lies near a depth limit is drawn on its own in its place and left to OpenGL to clip.
class DepthOrderedSink final : public WireSink {
public:
    static constexpr float kNear = -1.0f;   // the orthographic projection's depth range
    static constexpr float kFar = 5000.0f;

    struct Vertex {
        float p[3];
        float r, g, b;
    };
    // What a sink collects; a view keeps one between paints so that it keeps its room.
    struct Buffers {
        std::vector<Vertex> vertices[4];
        std::vector<std::pair<size_t, size_t>> strips;  // first and count in the strip kind
    };

    // A stretch of the buffers between two objects: the box mayShow was asked about (or none),
    // and where it starts in each list.
    struct Chunk {
        Vector3 min, max;
        float margin;
        bool bounded;
        uint32_t start[4];
        uint32_t strips;
    };
    // Recording for a cache: nothing is drawn, nothing is left out, and everything goes into the
    // buffers as one batch cut into chunks, to be drawn later by drawRecorded with whatever
    // mayShow then leaves out. Incomplete when that cannot give the same picture (more than one
    // batch, something near a depth limit).
    struct Recording {
        std::vector<Chunk> chunks;
        bool complete = true;
    };

    // width and height: the client size, for knowing what lies outside the view. The view's
    // projection and camera must be set, and stay so until the last flush.
    DepthOrderedSink(const OrthoCamera& camera, int width, int height, Buffers& buffers,
                     Recording* recording = nullptr);
    ~DepthOrderedSink() override { flush(); }
    bool mayShow(const Vector3& min, const Vector3& max, float margin) override;
    void endObject() override;
    // Draws a complete recording made with a camera of the same depth coordinate, leaving out the
    // chunks this sink's view cannot show, as one batch before whatever this sink draws after.
    void drawRecorded(const Buffers& buffers, const Recording& recording);
    void line(const Vector3& a, const Vector3& b, const Vector3& colour, bool wide = false) override;
    void point(const Vector3& p, const Vector3& colour) override;
    void stippledStrip(const std::vector<Vector3>& points) override;
    void flush() override;

private:
    enum Placement { kInside, kOutside, kAtLimit };
    float distance(const Vector3& p) const { return (p[axis_] - centre_[axis_]) * lookSign_; }
    bool inside(float t) const { return t > insideFrom_ && t < insideTo_; }
    // Where a primitive with vertices at these distances along the view lies (a point: t0 == t1).
    Placement placement(float t0, float t1) const;
    // Adds the vertex moved along the view to the depth of the current primitive.
    void add(std::vector<Vertex>& list, const Vector3& p, const Vector3& colour) const;
    // Makes room for one more primitive in the batch, drawing it first when it is full.
    void reserve();
    void drawBatch();
    void drawAtLimit();
    // True when the same picture is already in the batch: the same line or point on the same pixels
    // in the same colour, with only the same kind in that colour drawn since. Remembers it if not.
    bool repeats(int kind, const Vector3& a, const Vector3& b, const Vector3& colour);
    bool visible(const Vector3& min, const Vector3& max, float margin) const;
    void startChunk(const Vector3& min, const Vector3& max, float margin, bool bounded);
    // Depth testing on with a fresh depth buffer, the arrays on; and back.
    static void beginArrays();
    static void endArrays();

    Vector3 centre_, right_, up_, look_;
    int axis_, r_, u_;  // the coordinate the view looks along, and the two that reach the screen
    float lookSign_;    // +1 when looking towards larger values of it
    float halfWidth_, halfHeight_;  // world units from the centre to the edges
    float pixel_;                   // world units per pixel
    float insideFrom_, insideTo_;   // distances safely inside the depth range; the rest is left to OpenGL
    float outsideBefore_, outsideBeyond_;  // distances surely clipped away
    float step_;                    // distance between neighbouring primitives
    float depth_ = 0.0f;            // the moved coordinate of the current primitive
    uint32_t capacity_;             // primitives per batch the depth buffer can keep apart
    uint32_t order_ = 0;
    Buffers& buffers_;
    Recording* recording_;
    ImmediateSink atLimit_;

    // The latest run of one kind in one colour, by the coordinates that reach the screen, in a small
    // table whose entries of older runs are told apart by their generation.
    struct Seen {
        float a0, a1, b0, b1;
        uint32_t generation;
    };
    static constexpr size_t kSeenSlots = 128;
    static constexpr size_t kRunRemembered = 48;
    int runKind_ = -1;
    Vector3 runColour_;
    uint32_t generation_ = 1;
    size_t runLength_ = 0;
    Seen seen_[kSeenSlots] = {};
};
