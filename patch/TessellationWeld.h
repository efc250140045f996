#pragma once
#include <cstdint>
#include <vector>

#include "mesh/Mesh.h"

// Vertex reuse while a patch's mesh is built: returns the vertex Mesh::addVertex would, the lowest
// index within Mesh::kWeldDistance (Manhattan) of the position, else a new unselected vertex. It
// looks only at the one or two grid cells per axis that can hold such a vertex, in a flat table
// kept at most half full. Valid only while the mesh's vertices are not
// moved or removed.
class TessellationWeld {
public:
    // The table starts with room for the vertices expected; it grows when more come.
    explicit TessellationWeld(size_t expectedVertices);
    uint32_t addVertex(Mesh& mesh, const Vector3& position);

private:
    struct Cell {
        int64_t x, y, z;
        bool operator==(const Cell& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    struct Slot {
        Cell cell;
        uint32_t vertex = 0;
        bool used = false;
    };
    static bool isFar(const Vector3& p);
    void resize(size_t size);
    void place(const Slot& slot);
    size_t home(const Cell& cell) const;
    void lowestNear(const Mesh& mesh, const Cell& cell, const Vector3& position, uint32_t& best) const;

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t stored_ = 0;
    std::vector<uint32_t> far_;  // vertices with a non-finite or enormous coordinate, scanned in full
};
