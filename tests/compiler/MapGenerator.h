#pragma once
// Generated maps for the compiler tests and benchmarks: rows of rooms with floors, ceilings and
// walls that overlap at the corners, crates and pillars that cut into them, detail brushes, a
// ramp with a sloped face, lights, and a door entity whose brush is never cut.
#include <random>
#include <string>
#include <vector>

#include "core/BrushGeometry.h"
#include "core/MapDocument.h"
#include "tests/support/BoxBrush.h"

namespace testmap {

inline PlaneDef boxPlane(int axis, int sign, const Vector3& onPlane, const std::string& texture) {
    Vector3 u, v;
    u[(axis + 1) % 3] = 1.0f;
    v[(axis + 2) % 3] = 1.0f;
    if (sign < 0) std::swap(u, v);
    PlaneDef p;
    p.p[0] = onPlane;
    p.p[1] = onPlane + v * 64.0f;
    p.p[2] = onPlane + u * 64.0f;
    p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
    p.texture.textureName = texture;
    return p;
}

// The plane through `point` along u and v, its normal turned towards `outward`.
inline PlaneDef cutPlane(const Vector3& point, const Vector3& u, const Vector3& v, const Vector3& outward,
                         const std::string& texture) {
    PlaneDef p;
    p.p[0] = point;
    p.p[1] = point + v * 64.0f;
    p.p[2] = point + u * 64.0f;
    p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
    if (dot(p.normal, outward) < 0.0f) std::swap(p.p[1], p.p[2]), p.normal = planeNormalFromPoints(p.p[0], p.p[1], p.p[2]);
    p.texture.textureName = texture;
    return p;
}

inline std::vector<PlaneDef> boxPlanes(const Vector3& lo, const Vector3& hi, const std::string& texture) {
    TextureInfo t;
    t.textureName = texture;
    return ::boxPlanes(lo, hi, t);
}

inline Brush box(const Vector3& lo, const Vector3& hi, const std::string& texture = "duvar/tas", bool detail = false) {
    Brush b = testsupport::boxBrush(lo, hi, texture);
    if (detail) b.setDetail(true);
    return b;
}

// A box with its top cut by a plane rising along x: a ramp.
inline Brush ramp(const Vector3& lo, const Vector3& hi, const std::string& texture = "zemin/toprak") {
    std::vector<PlaneDef> planes = boxPlanes(lo, hi, texture);
    PlaneDef slope;
    slope.p[0] = {lo.x, lo.y, lo.z + 8.0f};
    slope.p[1] = {hi.x, lo.y, hi.z};
    slope.p[2] = {lo.x, hi.y, lo.z + 8.0f};
    slope.normal = planeNormalFromPoints(slope.p[0], slope.p[1], slope.p[2]);
    if (slope.normal.z < 0.0f) {
        std::swap(slope.p[1], slope.p[2]);
        slope.normal = planeNormalFromPoints(slope.p[0], slope.p[1], slope.p[2]);
    }
    slope.texture.textureName = texture;
    planes.push_back(slope);
    Brush b;
    buildBrush(b, planes);
    return b;
}

inline Entity entityOf(const std::string& cls) {
    Entity e;
    e.setKey("classname", cls);
    return e;
}

// A document whose world entity holds the given brushes.
inline MapDocument worldWith(std::vector<Brush> brushes) {
    MapDocument doc;
    Entity e = entityOf("worldspawn");
    e.brushes = std::move(brushes);
    doc.entities.push_back(e);
    return doc;
}

// About ten world brushes per room; the map grows in x and y.
inline MapDocument rooms(int worldBrushes, unsigned seed = 7, bool lights = false) {
    std::mt19937 rng(seed);
    auto jitter = [&](int range) { return static_cast<float>(static_cast<int>(rng() % (2 * range + 1)) - range); };
    MapDocument doc;
    Entity world = entityOf("worldspawn");
    std::vector<Entity> others;
    const float size = 512.0f, height = 256.0f, wall = 16.0f;
    int side = 1;
    while (side * side * 10 < worldBrushes) ++side;
    for (int room = 0; static_cast<int>(world.brushes.size()) < worldBrushes; ++room) {
        float x0 = (room % side) * size, y0 = (room / side) * size, z0 = 0.0f;
        Vector3 lo{x0, y0, z0}, hi{x0 + size, y0 + size, z0 + height};
        world.brushes.push_back(box({lo.x, lo.y, lo.z - wall}, {hi.x, hi.y, lo.z}, "zemin/tas"));
        world.brushes.push_back(box({lo.x, lo.y, hi.z}, {hi.x, hi.y, hi.z + wall}, "tavan/tas"));
        // Walls overlap the floor, the ceiling and each other at the corners.
        world.brushes.push_back(box({lo.x - wall, lo.y, lo.z - wall}, {lo.x + wall, hi.y, hi.z + wall}));
        world.brushes.push_back(box({hi.x - wall, lo.y, lo.z - wall}, {hi.x + wall, hi.y, hi.z + wall}));
        world.brushes.push_back(box({lo.x, lo.y - wall, lo.z - wall}, {hi.x, lo.y + wall, hi.z + wall}));
        world.brushes.push_back(box({lo.x, hi.y - wall, lo.z - wall}, {hi.x, hi.y + wall, hi.z + wall}));
        Vector3 c{x0 + size / 2 + jitter(96), y0 + size / 2 + jitter(96), z0};
        world.brushes.push_back(box({c.x - 32, c.y - 32, z0 - 8}, {c.x + 32, c.y + 32, z0 + 64 + jitter(16)}, "kasa/tahta"));
        world.brushes.push_back(box({c.x + 16, c.y - 8, z0}, {c.x + 80, c.y + 56, z0 + 48}, "kasa/metal"));
        world.brushes.push_back(box({x0 + 100 + jitter(20), y0 + 60, z0}, {x0 + 140, y0 + 100, hi.z + 8}, "kolon/tas"));
        world.brushes.push_back(ramp({x0 + 300, y0 + 300 + jitter(30), z0}, {x0 + 460, y0 + 400, z0 + 96}));
        world.brushes.push_back(box({x0 + 40, y0 + 400, z0 + 100}, {x0 + 60, y0 + 420, z0 + 120}, "detay/boru", true));
        if (lights) {
            Entity light = entityOf("isik_lamba");
            light.setKey("origin", std::to_string(static_cast<int>(x0 + 256)) + " " +
                                       std::to_string(static_cast<int>(y0 + 256)) + " 200");
            light.setKey("_light", "255 230 200 300");
            others.push_back(light);
        }
        if (room % 7 == 3) {
            Entity door = entityOf("func_door");
            door.brushes.push_back(box({x0 + 200, y0 - 24, z0}, {x0 + 264, y0 + 24, z0 + 128}, "kapi/tahta"));
            others.push_back(door);
        }
    }
    world.brushes.resize(static_cast<size_t>(worldBrushes));
    doc.entities.push_back(world);
    for (Entity& e : others) doc.entities.push_back(e);
    return doc;
}

}  // namespace testmap
