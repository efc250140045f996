#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "core/Entity.h"
#include "mesh/Mesh.h"

struct MapStatistics {
    uint32_t entities = 0;  // not counting the world
    uint32_t brushes = 0;
    uint32_t faces = 0;
    uint32_t meshes = 0;
    uint32_t patches = 0;
    uint32_t triangles = 0;
};

// How a map file read went. A file that is not a map is read into nothing; a partial read (cut
// off inside an entity, more entities than the table holds, patches past the triangle budget)
// keeps what came before the fault, and must not be saved over the file it came from.
struct MapLoadResult {
    enum class Status { Whole, Partial, NotAMap, Unreadable };
    enum class Problem { None, Unreadable, ForeignByte, NoEntity, EndsInsideEntity, TooManyEntities, PatchBudget };
    Status status = Status::Whole;
    Problem problem = Problem::None;
    size_t line = 0;      // where the problem is (the foreign byte, the entity's first line)
    size_t lastLine = 0;  // the last line read
    unsigned value = 0;   // the foreign byte, or the number of patches not loaded
};

// The in-memory map. Entity 0 is the world entity.
class MapDocument {
public:
    static constexpr size_t kMaxEntities = 10000;
    using ProgressCallback = std::function<void(long position, long length)>;

    std::vector<Entity> entities;
    Mesh looseVertices;  // free-standing vertices, no triangles
    ProgressCallback progress;

    size_t entityCount() const { return entities.size(); }

    // Raised by every change to the document's content; views, pages and caches compare it to
    // tell when to refresh. selectionRevision is raised by every change of a selected flag.
    // Both come from one process-wide counter, so a document replaced by another (or by a
    // fresh one) never repeats a number a cache has already seen.
    uint64_t revision() const { return revision_; }
    void touch() { revision_ = nextRevision(); }
    uint64_t selectionRevision() const { return selectionRevision_; }
    void touchSelection() { selectionRevision_ = nextRevision(); }
    static uint64_t nextRevision();
    Entity& world() { return entities.front(); }

    void clear();
    // Appends a deep copy; refused (false, with a console line) when the table is full.
    bool appendEntity(const Entity& source);
    void appendAll(const MapDocument& source);
    void removeEmptyEntities();
    MapStatistics statistics() const;
    void forEachFaceTexture(const std::function<void(const std::string&)>& callback) const;
    void resolveTextures();
    void retessellatePatches(int n, int m);
    // Removes, before they are tessellated, the patches that would take the document past the
    // budget of tessellated triangles at densities n x m (one console line each, and one at the
    // end); returns how many. No file can then take more memory than the budget allows.
    size_t dropPatchesOverBudget(int n, int m, uint64_t budget = kMaxPatchTriangles);
    static constexpr uint64_t kMaxPatchTriangles = 8000000;
    void releaseTextures();
    int replaceTexture(const std::string& oldName, const std::string& newName);
    void mergeDocument(MapDocument& source);

    // Map files. load appends after the entities already present; true when read whole.
    bool load(const std::string& path, MapLoadResult* result = nullptr);
    // threads: how many build the brushes (0: one per core); the document is the same for any count.
    bool loadFromText(const std::string& text, MapLoadResult* result = nullptr, unsigned threads = 0);
    bool save(const std::string& path) const;
    std::string saveToText() const;

private:
    uint64_t revision_ = nextRevision();
    uint64_t selectionRevision_ = nextRevision();
};

// Editor tessellation densities used when nothing else is configured.
constexpr int kDefaultPatchTessellation = 6;
