#include "compiler/LightmapGroups.h"

#include <algorithm>
#include <cmath>

#include "compiler/LightingGeometry.h"

namespace {

constexpr float kCellGrow = 0.001f;
constexpr int kBorderTexels = 2;    // texels of border before the faces on each axis
constexpr int kSizeSlack = 5;       // texels not spanned by the faces' extent

bool isDetail(const Face& face) { return face.texture.isDetail(); }

// Walks the face lists of the voxel cells around one face, resuming where it stopped.
struct FloodFrame {
    Face* face;
    int lo[3], hi[3];
    int x, y, z;
    size_t next = 0;
    bool empty = false;

    FloodFrame(Face* f, const VoxelGrid& grid) : face(f) {
        Bounds box = f->bounds;
        empty = !grid.shape.cellRange(box, kCellGrow, 0, lo, hi);
        x = lo[0];
        y = lo[1];
        z = lo[2];
    }

    Face* nextCandidate(const VoxelGrid& grid) {
        if (empty) return nullptr;
        while (x <= hi[0]) {
            auto faces = grid.cellFaces(x, y, z);
            if (next < faces.size()) return faces[next++];
            next = 0;
            if (++z > hi[2]) {
                z = lo[2];
                if (++y > hi[1]) {
                    y = lo[1];
                    ++x;
                }
            }
        }
        return nullptr;
    }
};

void flood(LightmapGroup& group, Face* start, const VoxelGrid& grid, std::vector<FloodFrame>& stack) {
    stack.clear();
    stack.emplace_back(start, grid);
    while (!stack.empty()) {
        Face* g = stack.back().nextCandidate(grid);
        if (g == nullptr) {
            stack.pop_back();
            continue;
        }
        if (g->groupVisited || isDetail(*g) || !faces_connected(*stack.back().face, *g)) continue;
        g->groupVisited = 1;
        group.faces.push_back(g);
        stack.emplace_back(g, grid);
    }
}

}  // namespace

int lightmap_side(float extent) {
    const float cells = std::trunc(extent / lighting::kTexelSize);
    if (!(cells < static_cast<float>(lighting::kMaxLightmapSide))) return lighting::kMaxLightmapSide;
    const int side = 8 * (static_cast<int>(cells) / 8) + 8;
    return side < lighting::kMaxLightmapSide ? side : lighting::kMaxLightmapSide;
}

void gather_face_groups(LightingWorkspace& workspace, const VoxelGrid& grid, MapDocument& document) {
    for (Entity& entity : document.entities)
        for (Brush& brush : entity.brushes)
            for (Face& face : brush.faces) face.groupVisited = 0;
    std::vector<FloodFrame> stack;
    for (Entity& entity : document.entities) {
        for (Brush& brush : entity.brushes) {
            for (Face& face : brush.faces) {
                if (isDetail(face)) {
                    face.lightmapNumber = -1;
                    continue;
                }
                if (face.groupVisited) continue;
                LightmapGroup group;
                face.groupVisited = 1;
                group.faces.push_back(&face);
                flood(group, &face, grid, stack);
                workspace.groups.push_back(std::move(group));
            }
        }
    }
}

void size_face_group(LightmapGroup& group) {
    const Face& first = *group.faces.front();
    group.normal = first.normal;
    const Vector3 reference = first.points.empty() ? Vector3{} : first.points[0];
    lightmap_axes(group.normal, group.uAxis, group.vAxis);
    float kMin = INFINITY, kMax = -INFINITY, lMin = INFINITY, lMax = -INFINITY;
    for (const Face* face : group.faces) {
        for (const Vector3& p : face->points) {
            const float k = dot(p - reference, group.uAxis), l = dot(p - reference, group.vAxis);
            kMin = std::fmin(kMin, k); kMax = std::fmax(kMax, k);
            lMin = std::fmin(lMin, l); lMax = std::fmax(lMax, l);
        }
    }
    if (kMin > kMax) kMin = kMax = lMin = lMax = 0.0f;  // faces without points
    const float eu = kMax - kMin, ev = lMax - lMin;
    const int w = lightmap_side(eu), h = lightmap_side(ev);
    group.uStep = eu / static_cast<float>(w - kSizeSlack);
    group.vStep = ev / static_cast<float>(h - kSizeSlack);
    group.width = eu + 4.0f * group.uStep;
    group.height = ev + 4.0f * group.vStep;
    group.origin = reference + group.uAxis * (kMin - kBorderTexels * group.uStep) +
                   group.vAxis * (lMin - kBorderTexels * group.vStep);
    group.allocate(w, h, 0);
}

void assign_group_coordinates(LightmapGroup& group, int groupNumber) {
    for (Face* face : group.faces) {
        face->lightmapNumber = groupNumber;
        face->lightmapCoords.resize(face->points.size());
        for (size_t i = 0; i < face->points.size(); ++i) {
            const Vector3 offset = face->points[i] - group.origin;
            // A group without extent along an axis would divide by zero; its texels all sit at 0.
            face->lightmapCoords[i].s = group.width != 0.0f ? dot(offset, group.uAxis) / group.width : 0.0f;
            face->lightmapCoords[i].t = group.height != 0.0f ? dot(offset, group.vAxis) / group.height : 0.0f;
        }
    }
}

Vector3 texel_position(const LightmapGroup& group, int row, int column) {
    return group.origin + group.vAxis * (static_cast<float>(row) * group.vStep) +
           group.uAxis * (static_cast<float>(column) * group.uStep);
}

TexelSpan face_texel_span(const LightmapGroup& group, const Face& face) {
    TexelSpan span;
    span.lastColumn = group.texelsWide - 1;
    span.lastRow = group.texelsHigh - 1;
    const Vector3 lo = face.bounds.min, hi = face.bounds.max;
    const float grow = lighting::kInFaceBoundsGrow;
    // Range of dot(P - origin, axis) over the grown box, in texels, widened by a texel and by far
    // more than the rounding of texel positions.
    auto range = [&](const Vector3& axis, float step, int count, int& first, int& last) {
        if (!(step > 0.0f)) return;
        double a = 0.0, b = 0.0, magnitude = 1.0;
        for (int i = 0; i < 3; ++i) {
            const double l = double(lo[i]) - grow - group.origin[i], h = double(hi[i]) + grow - group.origin[i];
            a += axis[i] >= 0.0f ? axis[i] * l : axis[i] * h;
            b += axis[i] >= 0.0f ? axis[i] * h : axis[i] * l;
            magnitude += std::fabs(double(lo[i])) + std::fabs(double(hi[i])) + std::fabs(double(group.origin[i]));
        }
        const double slack = 1e-4 * magnitude / step + 1.0;
        const double f = std::floor(a / step - slack), l = std::ceil(b / step + slack);
        if (!std::isfinite(f) || !std::isfinite(l)) return;
        first = static_cast<int>(std::fmax(f, 0.0));
        last = static_cast<int>(std::fmin(l, double(count - 1)));
    };
    range(group.uAxis, group.uStep, group.texelsWide, span.firstColumn, span.lastColumn);
    range(group.vAxis, group.vStep, group.texelsHigh, span.firstRow, span.lastRow);
    return span;
}

void compute_mask_row(LightmapGroup& group, int row, const std::vector<TexelSpan>* spans) {
    uint8_t* mask = group.mask.data() + static_cast<size_t>(row) * group.texelsWide;
    std::fill(mask, mask + group.texelsWide, uint8_t{0});
    // A texel is on the group when any face holds it: faces are visited one by one, each over the
    // texels it may cover.
    for (size_t f = 0; f < group.faces.size(); ++f) {
        int first = 0, last = group.texelsWide - 1;
        if (spans) {
            const TexelSpan& s = (*spans)[f];
            if (row < s.firstRow || row > s.lastRow) continue;
            first = s.firstColumn;
            last = s.lastColumn;
        }
        for (int column = first; column <= last; ++column)
            if (mask[column] == 0 && point_in_face(*group.faces[f], texel_position(group, row, column))) mask[column] = 1;
    }
}
