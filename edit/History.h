#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "core/MapDocument.h"
#include "edit/Transforms.h"

// The changed places of one object list: the list's length before and after, the places that
// differ (every place from the shorter length on included) and, for the side the document does
// not show, the objects in those places. Going to the other side swaps the held objects with the
// document's, so each side is stored once and the list comes back exactly, order included.
template <typename T>
struct ListChange {
    uint32_t sizeBefore = 0, sizeAfter = 0;
    std::vector<uint32_t> indices;  // ascending
    std::vector<T> held;            // the held side's objects at its places below its size
    bool holdsBefore = true;
    size_t heldBytes = 0;           // what the held objects took when the change was recorded

    bool empty() const { return sizeBefore == sizeAfter && indices.empty(); }
    // No change, keeping the buffers.
    void clear();
    // Puts the before (after) side into the list; nothing when it is there already. Texture
    // slots follow: the objects taken out release theirs, the objects put in load theirs.
    void apply(std::vector<T>& list, bool toAfter);
};

// Where a brush's faces live: follows the brush when a list moves it, and differs once it is
// rebuilt. Null for a brush without faces.
inline const void* faceStorage(const Brush& b) { return b.faces.empty() ? nullptr : b.faces.data(); }

// Every selected flag of a document (entities, objects, faces, vertices, edges, triangles,
// control points, loose vertices) as a list of places. Faces are read only in brushes whose
// faceFlagged is raised.
class SelectionFlags {
public:
    // With worldFaces, also notes on the way where each of the world's brushes keeps its faces
    // (see faceStorage), for a caller that would otherwise walk those brushes once more.
    static SelectionFlags capture(const MapDocument& document, std::vector<const void*>* worldFaces = nullptr);
    // Captures and clears every flag in one pass.
    static SelectionFlags take(MapDocument& document, std::vector<const void*>* worldFaces = nullptr);
    // Clears every flag of the document, then sets the captured ones that still exist.
    void restore(MapDocument& document) const;
    // Sets the captured flags that still exist, leaving the others as they are.
    void raise(MapDocument& document) const;
    // Clears the captured flags that still exist, leaving the others as they are.
    void lower(MapDocument& document) const;
    static void clear(MapDocument& document);
    static void clear(Entity& entity);
    static void clear(Brush& brush);
    static void clear(Mesh& mesh);
    static void clear(Patch& patch);
    // Sets each brush's faceFlagged to whether any of its faces is selected, for flags raised
    // without it; true when some brush had a selected face without the mark.
    static bool markFlaggedFaces(MapDocument& document);
    static bool markFlaggedFaces(Entity& entity);
    static bool markFlaggedFaces(Brush& brush);
    // The flags of chosen objects only (each with its parts; an entity with everything in it),
    // appended in the order the caller visits them: for a caller that knows no other object
    // holds a flag, and keeps document order.
    void clearPlaces() { places_.clear(); }
    void addPlaces(const Entity& entity, uint32_t index);
    void addPlaces(const Brush& brush, uint32_t entity, uint32_t index);
    void addPlaces(const Mesh& mesh, uint32_t entity, uint32_t index);
    void addPlaces(const Patch& patch, uint32_t entity, uint32_t index);
    size_t bytes() const { return places_.capacity() * sizeof(Place); }
    // In the order the document holds them: entity by entity, each entity's objects in list order.
    const auto& places() const { return places_; }
    bool operator==(const SelectionFlags&) const = default;

    enum Kind : uint8_t { EntityFlag, BrushFlag, FaceFlag, MeshFlag, VertexFlag, TriangleFlag, EdgeFlag,
                          PatchFlag, PointFlag, LooseFlag };
    struct Place {
        uint32_t entity;
        uint32_t object;
        uint32_t part;
        Kind kind;
        bool operator==(const Place&) const = default;
    };

private:
    template <bool Clear, typename Document>
    static SelectionFlags collect(Document& document, std::vector<const void*>* worldFaces);
    void add(size_t entity, Kind kind, size_t object, size_t part);
    // add() as the callable the flag visitors take.
    auto adder() {
        return [this](size_t entity, Kind kind, size_t object, size_t part) { add(entity, kind, object, part); };
    }
    void setAll(MapDocument& document, uint8_t value) const;
    std::vector<Place> places_;
};

// A move of whole brushes kept as the operation instead of copies: undo moves them back with
// what the record says the reversal alone would not give back, redo moves them again (the same
// move of the same state gives the same result).
struct MoveStep {
    Vector3 delta;
    bool lockTexture = false;
    std::vector<std::pair<uint32_t, uint32_t>> brushes;  // entity, index; in document order
    TranslateRecord record;

    bool empty() const { return brushes.empty(); }
    // Whether the document holds the moved brushes with the faces and points recorded.
    bool fits(const MapDocument& document) const;
    // Nothing, with a logged line, when the document does not fit.
    void apply(MapDocument& document, bool toAfter) const;
    size_t bytes() const { return brushes.capacity() * sizeof(brushes[0]) + record.bytes(); }
    void clear() {
        brushes.clear();
        record.clear();
    }
};

// One undoable edit: what the document held before and after, object by object. The world's
// brushes, meshes and patches are kept per object; the other entities whole (they are small
// and an edit may add, remove or reorder them).
struct HistoryStep {
    std::string caption;
    ListChange<Brush> worldBrushes;
    ListChange<Mesh> worldMeshes;
    ListChange<Patch> worldPatches;
    std::optional<std::vector<KeyValue>> worldKeysBefore, worldKeysAfter;
    ListChange<Entity> entities;  // indices 1 on; index 0 is never recorded here
    std::optional<Mesh> looseBefore, looseAfter;
    SelectionFlags selectionBefore, selectionAfter;
    MoveStep move;  // a step of its own kind: nothing else above is recorded beside it

    bool changesContent() const;
    // Puts the document into the state before (or after) the edit, selection included.
    void apply(MapDocument& document, bool toAfter);
    // The same without the selection: the objects put in keep the flags they were held with.
    void applyContent(MapDocument& document, bool toAfter);
    // Clears the flags of the objects applyContent put in (toAfter the same).
    void lowerPutIn(MapDocument& document, bool toAfter) const;
    // Heap and object bytes held by the step, near enough for the history's budget.
    size_t bytes() const;
    // An empty step that keeps its buffers for the next one.
    void clear();
};

// Undo and redo stacks with a depth and a memory budget; the oldest steps go first.
class History {
public:
    static constexpr size_t kMaxSteps = 1024;
    static constexpr size_t kMaxBytes = size_t{256} << 20;

    // An empty step to fill, made of a dropped step's buffers when one is spare.
    std::unique_ptr<HistoryStep> newStep();
    void push(std::unique_ptr<HistoryStep> step);
    void clear();
    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < steps_.size(); }
    const std::string& undoCaption() const;
    const std::string& redoCaption() const;
    // The step to apply backwards (forwards); null when there is none. Moves the position.
    HistoryStep* stepBack();
    HistoryStep* stepForward();
    // The step undo would apply, for a look at it; null when there is none.
    const HistoryStep* undoStep() const { return canUndo() ? steps_[position_ - 1].step.get() : nullptr; }
    size_t size() const { return steps_.size(); }
    size_t bytes() const { return bytes_; }
    void setLimits(size_t maxSteps, size_t maxBytes);

    // A copy of source made in an object a dropped step held, so its buffers are used again
    // instead of allocated; an ordinary copy when none is spare.
    template <typename T>
    T copyOf(const T& source);
    // Heap and object bytes an object holds, as the budget counts them.
    template <typename T>
    static size_t bytesOf(const T& object);
    // Keeps objects the caller is finished with for copyOf, as far as the spare budget allows;
    // each counts `share` bytes, or what it holds when share is 0.
    template <typename T>
    void recycle(std::vector<T>& objects, size_t share = 0);
    // The objects the step holds; `bytes`, when known, is what the step was counted at.
    void recycleObjects(HistoryStep& step, size_t bytes = 0);
    // The same, and the step's own buffers for newStep.
    void recycle(std::unique_ptr<HistoryStep> step, size_t bytes = 0);
    size_t spareBytes() const { return spareBytes_; }

    // Names the content at the position: two equal marks stand for the same content. A step
    // keeps its mark while it is in the history; a dropped step's mark never comes back, and
    // the state left at the bottom when old steps go keeps the mark of the last one dropped.
    uint64_t mark() const { return position_ > 0 ? steps_[position_ - 1].mark : bottomMark_; }
    // The editor notes the document's revision after each change it makes. A revision raised
    // since by something else is an edit no step holds: every state the history can reach now
    // differs from what its mark stood for, so all marks are renewed.
    void settle(uint64_t revision) { settledRevision_ = revision; }
    uint64_t settledRevision() const { return settledRevision_; }
    void checkSettled(uint64_t revision);

private:
    void trim();
    // Drops the oldest (newest) step.
    void dropFront();
    void dropBack();
    uint64_t nextMark() { return ++lastMark_; }

    void dropSpares();
    // A spare object with the bytes it held when it was kept.
    template <typename T>
    using Spare = std::pair<T, size_t>;
    template <typename T>
    std::vector<Spare<T>>& spares();

    struct Entry {
        std::unique_ptr<HistoryStep> step;
        size_t bytes;
        uint64_t mark;
    };
    std::deque<Entry> steps_;
    std::vector<std::unique_ptr<HistoryStep>> spareSteps_;
    uint64_t lastMark_ = 0;
    uint64_t bottomMark_ = 0;
    uint64_t settledRevision_ = 0;
    size_t position_ = 0;  // steps before it are done, the rest undone
    size_t bytes_ = 0;
    size_t maxSteps_ = kMaxSteps;
    size_t maxBytes_ = kMaxBytes;
    std::vector<Spare<Brush>> spareBrushes_;
    std::vector<Spare<Mesh>> spareMeshes_;
    std::vector<Spare<Patch>> sparePatches_;
    std::vector<Spare<Entity>> spareEntities_;
    size_t spareBytes_ = 0;
};
