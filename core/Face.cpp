#include "core/Face.h"

#include <algorithm>
#include <cmath>

void Face::copyFrom(const Face& source) {
    if (source.points.empty()) {
        *this = Face();
        return;
    }
    *this = Face();
    points = source.points;
    texCoords = source.texCoords;
    lightmapCoords = source.lightmapCoords;
    detailColours = source.detailColours;
    normal = source.normal;
    texture = source.texture;
    textureSlot = source.textureSlot;
    uAxis = source.uAxis;
    vAxis = source.vAxis;
    inWorld = source.inWorld;
    inWorldEntity = source.inWorldEntity;
    solidClass = source.solidClass;
}

void Face::addPoint(const Vector3& p) {
    points.push_back(p);
    texCoords.push_back({1.0f, 1.0f});
    lightmapCoords.push_back({1.0f, 1.0f});
    detailColours.push_back({});
}

void Face::reservePoints(size_t n) {
    points.reserve(n);
    texCoords.reserve(n);
    lightmapCoords.reserve(n);
    detailColours.reserve(n);
}

void Face::removePoint(size_t index) {
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < texCoords.size()) texCoords.erase(texCoords.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < lightmapCoords.size())
        lightmapCoords.erase(lightmapCoords.begin() + static_cast<std::ptrdiff_t>(index));
    if (index < detailColours.size())
        detailColours.erase(detailColours.begin() + static_cast<std::ptrdiff_t>(index));
}

void Face::reversePoints() {
    std::reverse(points.begin(), points.end());
    std::reverse(texCoords.begin(), texCoords.end());
    std::reverse(lightmapCoords.begin(), lightmapCoords.end());
    std::reverse(detailColours.begin(), detailColours.end());
}

int Face::dominantAxis() const {
    float a = std::fabs(normal.x), b = std::fabs(normal.y), c = std::fabs(normal.z);
    if (a >= b && a >= c) return 1;
    if (c >= b && c >= a) return 0;
    return 2;
}

void Face::computeBounds() {
    bounds.reset(Bounds::kFaceEmpty);
    for (const Vector3& p : points) bounds.add(p);
}

float Face::area() const {
    float sum = 0.0f;
    for (size_t i = 1; i + 1 < points.size(); ++i)
        sum += 0.5f * length(cross(points[i] - points[0], points[i + 1] - points[0]));
    return sum;
}
