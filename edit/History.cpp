// Undo steps, the selection flags they put back, and the stacks that hold them.
#include "edit/History.h"

#include <algorithm>
#include <type_traits>

#include "core/Console.h"
#include "core/TextureResolver.h"

namespace {
// Buffers count by capacity, not size, since reserved room takes memory too. The result is an
// estimate for the history's budget, not an exact heap figure.
size_t meshBytes(const Mesh& m) {
    return sizeof(Mesh) + m.vertices.capacity() * sizeof(MeshVertex) +
           m.triangles.capacity() * sizeof(MeshTriangle) + m.edges.capacity() * sizeof(MeshEdge) +
           m.texturePath.capacity() + m.textureName.capacity() + m.name.capacity();
}
size_t faceBytes(const Face& f) {
    return sizeof(Face) + f.points.capacity() * sizeof(Vector3) + f.texCoords.capacity() * sizeof(TexPair) +
           f.lightmapCoords.capacity() * sizeof(TexPair) + f.detailColours.capacity() * sizeof(Vector3) +
           f.texture.texturePath.capacity() + f.texture.textureName.capacity() + f.texture.surface.capacity();
}
size_t brushBytes(const Brush& b) {
    size_t n = sizeof(Brush);
    for (const Face& f : b.faces) n += faceBytes(f);
    return n;
}
size_t patchBytes(const Patch& p) {
    return sizeof(Patch) + p.points.capacity() * sizeof(PatchPoint) + meshBytes(p.mesh) +
           p.texturePath.capacity() + p.textureName.capacity();
}
size_t keysBytes(const std::vector<KeyValue>& keys) {
    size_t n = keys.capacity() * sizeof(KeyValue);
    for (const KeyValue& k : keys) n += k.key.capacity() + k.value.capacity();
    return n;
}
size_t entityBytes(const Entity& e) {
    size_t n = sizeof(Entity) + keysBytes(e.keys);
    for (const Brush& b : e.brushes) n += brushBytes(b);
    for (const Mesh& m : e.meshes) n += meshBytes(m);
    for (const Patch& p : e.patches) n += patchBytes(p);
    return n;
}
size_t objectBytes(const Brush& b) { return brushBytes(b); }
size_t objectBytes(const Mesh& m) { return meshBytes(m); }
size_t objectBytes(const Patch& p) { return patchBytes(p); }
size_t objectBytes(const Entity& e) { return entityBytes(e); }

// The held objects are not walked here: their size is taken from heldBytes, so whoever fills held
// must set heldBytes as well, or the step enters the budget too small.
template <typename T>
size_t listBytes(const ListChange<T>& change) {
    return change.indices.capacity() * sizeof(uint32_t) + change.heldBytes;
}

// The caption getters return references, so the empty answer needs a string that outlives the
// call.
const std::string kNoCaption;

// An object waiting in the history holds no texture slot. The slot is given back when the object
// leaves the document, and -1 marks it as having none until loadSlots fetches one again by path.
void releaseSlots(Brush& b) {
    for (Face& f : b.faces) {
        textureResolver().release(f.textureSlot);
        f.textureSlot = -1;
    }
}
void releaseSlots(Mesh& m) {
    textureResolver().release(m.textureSlot);
    m.textureSlot = -1;
}
void releaseSlots(Patch& p) {
    textureResolver().release(p.textureSlot);
    p.textureSlot = -1;
}
void releaseSlots(Entity& e) {
    for (Brush& b : e.brushes) releaseSlots(b);
    for (Mesh& m : e.meshes) releaseSlots(m);
    for (Patch& p : e.patches) releaseSlots(p);
}
// Only the slot: the stored texture coordinates are what the object had.
void loadSlots(Brush& b) {
    for (Face& f : b.faces) f.textureSlot = textureResolver().load(f.texture.texturePath);
}
void loadSlots(Mesh& m) { m.textureSlot = textureResolver().load(m.texturePath); }
void loadSlots(Patch& p) { p.textureSlot = textureResolver().load(p.texturePath); }
void loadSlots(Entity& e) {
    for (Brush& b : e.brushes) loadSlots(b);
    for (Mesh& m : e.meshes) loadSlots(m);
    for (Patch& p : e.patches) loadSlots(p);
}
}  // namespace

// Swaps the objects at indices with the held ones, so one set of objects serves both undo and
// redo. Say brush 2 of five was changed and one was added: sizes 5 and 6, indices 2 and 5, held
// the old brush 2. Undo takes out 2 and 5, shrinks the list to 5 and puts the old brush at 2;
// index 5 is past the end and stops the loop. Redo then finds both newer brushes in held. Indices
// must ascend, because both loops stop at the first one out of range.
template <typename T>
void ListChange<T>::apply(std::vector<T>& list, bool toAfter) {
    // Held objects of the side asked for mean that the list shows the other side. When holdsBefore
    // equals toAfter the list is already as wanted, and a swap would turn it back.
    if (holdsBefore == toAfter) return;
    const uint32_t size = toAfter ? sizeAfter : sizeBefore;
    std::vector<T> leaving;
    leaving.reserve(indices.size());
    for (uint32_t index : indices) {
        if (index >= list.size()) break;
        // Slots go before the move, so the object enters the history already marked as having
        // none.
        releaseSlots(list[index]);
        leaving.push_back(std::move(list[index]));
    }
    // Slots cut off here must be listed in indices, otherwise their objects are destroyed without
    // having been kept. Slots added here are blank until the loop below fills them.
    list.resize(size);
    size_t next = 0;
    for (uint32_t index : indices) {
        if (index >= size || next >= held.size()) break;
        list[index] = std::move(held[next++]);
        loadSlots(list[index]);
    }
    held = std::move(leaving);
    holdsBefore = !holdsBefore;
}

// Clearing keeps the capacity of indices and held, which is what makes an emptied step worth
// reusing.
template <typename T>
void ListChange<T>::clear() {
    sizeBefore = sizeAfter = 0;
    indices.clear();
    held.clear();
    holdsBefore = true;
    heldBytes = 0;
}

// The template bodies live in this file, so each object type a step can hold is instantiated here
// for the other files to link against.
template struct ListChange<Brush>;
template struct ListChange<Mesh>;
template struct ListChange<Patch>;
template struct ListChange<Entity>;

namespace {
// Reads a flag; with Clear also lowers it. Written only when set: a map's clear flags stay
// untouched in memory.
template <bool Clear, typename Flag>
bool read(Flag& flag) {
    const bool set = flag != 0;
    if constexpr (Clear)
        if (set) flag = 0;
    return set;
}

// The flags of one object and its parts. A brush's faces are read only under its mark.
template <bool Clear, typename B, typename Add>
void visitBrush(B& brush, size_t e, size_t b, Add& add) {
    if (read<Clear>(brush.selected)) add(e, SelectionFlags::BrushFlag, b, 0);
    // Most brushes have no selected face: their faces are not read at all.
    if (!brush.faceFlagged) return;
    for (size_t f = 0; f < brush.faces.size(); ++f)
        if (read<Clear>(brush.faces[f].selected)) add(e, SelectionFlags::FaceFlag, b, f);
    // Every face has been read and lowered by now, so the mark may go down as well. Without Clear
    // the brush may be const, and this line is not compiled.
    if constexpr (Clear) brush.faceFlagged = 0;
}
template <bool Clear, typename M, typename Add>
void visitMesh(M& mesh, size_t e, size_t m, Add& add) {
    if (read<Clear>(mesh.selected)) add(e, SelectionFlags::MeshFlag, m, 0);
    // Meshes have no mark like a brush's faceFlagged, so all their vertices, triangles and edges
    // are read on each visit.
    for (size_t v = 0; v < mesh.vertices.size(); ++v)
        if (read<Clear>(mesh.vertices[v].selected)) add(e, SelectionFlags::VertexFlag, m, v);
    for (size_t t = 0; t < mesh.triangles.size(); ++t)
        if (read<Clear>(mesh.triangles[t].selected)) add(e, SelectionFlags::TriangleFlag, m, t);
    for (size_t i = 0; i < mesh.edges.size(); ++i)
        if (read<Clear>(mesh.edges[i].selected)) add(e, SelectionFlags::EdgeFlag, m, i);
}
template <bool Clear, typename P, typename Add>
void visitPatch(P& patch, size_t e, size_t p, Add& add) {
    if (read<Clear>(patch.selected)) add(e, SelectionFlags::PatchFlag, p, 0);
    for (size_t c = 0; c < patch.points.size(); ++c)
        if (read<Clear>(patch.points[c].selected)) add(e, SelectionFlags::PointFlag, p, c);
}
// An entity's own flag, then its brushes, meshes and patches; `faces`, when given, receives
// where each brush keeps its faces.
template <bool Clear, typename E, typename Add>
void visitEntity(E& entity, size_t e, Add& add, const void** faces) {
    if (read<Clear>(entity.selected)) add(e, SelectionFlags::EntityFlag, 0, 0);
    auto* brushes = entity.brushes.data();
    const size_t count = entity.brushes.size();
    for (size_t b = 0; b < count; ++b) {
        // Most brushes carry no flag: they are passed over in a loop of their own.
        auto unflagged = [&] { return !brushes[b].selected && !brushes[b].faceFlagged; };
        if (faces)
            for (; b < count && unflagged(); ++b) faces[b] = faceStorage(brushes[b]);
        else
            while (b < count && unflagged()) ++b;
        // The inner loops may run to the end of the list, in which case there is no brush b left
        // to read.
        if (b == count) break;
        if (faces) faces[b] = faceStorage(brushes[b]);
        visitBrush<Clear>(brushes[b], e, b, add);
    }
    for (size_t m = 0; m < entity.meshes.size(); ++m) visitMesh<Clear>(entity.meshes[m], e, m, add);
    for (size_t p = 0; p < entity.patches.size(); ++p) visitPatch<Clear>(entity.patches[p], e, p, add);
}

// Reads every flag of the document; with Clear also lowers each one it reads (one pass for both).
template <bool Clear, typename Document, typename Add>
void visitFlags(Document& document, Add add, std::vector<const void*>* worldFaces) {
    // Sized before the pass because visitEntity writes into it by brush index. Only entity 0, the
    // world, is given the array; a document without entities leaves it empty.
    if (worldFaces) worldFaces->resize(document.entities.empty() ? 0 : document.entities.front().brushes.size());
    for (size_t e = 0; e < document.entities.size(); ++e)
        visitEntity<Clear>(document.entities[e], e, add, e == 0 && worldFaces ? worldFaces->data() : nullptr);
    auto& loose = document.looseVertices.vertices;
    // Loose vertices belong to no entity, so the entity and object numbers are zero fillers and
    // only the part number counts.
    for (size_t v = 0; v < loose.size(); ++v)
        if (read<Clear>(loose[v].selected)) add(0, SelectionFlags::LooseFlag, 0, v);
}
}  // namespace

// A place is a set of list positions, not an address. It survives a list being reallocated, but it
// fits only a document whose lists are in the same order as when it was read.
void SelectionFlags::add(size_t entity, Kind kind, size_t object, size_t part) {
    places_.push_back({static_cast<uint32_t>(entity), static_cast<uint32_t>(object), static_cast<uint32_t>(part), kind});
}
// Adds to the places already gathered and leaves the object's flags up. The index must be the
// object's position in the document, since setAll later looks it up there.
void SelectionFlags::addPlaces(const Entity& entity, uint32_t index) {
    auto add = adder();
    visitEntity<false>(entity, index, add, nullptr);
}
void SelectionFlags::addPlaces(const Brush& brush, uint32_t entity, uint32_t index) {
    auto add = adder();
    visitBrush<false>(brush, entity, index, add);
}
void SelectionFlags::addPlaces(const Mesh& mesh, uint32_t entity, uint32_t index) {
    auto add = adder();
    visitMesh<false>(mesh, entity, index, add);
}
void SelectionFlags::addPlaces(const Patch& patch, uint32_t entity, uint32_t index) {
    auto add = adder();
    visitPatch<false>(patch, entity, index, add);
}

// One walk serves both callers: with Clear false the document may be const, with Clear true each
// flag is lowered as it is recorded. The final shrink gives back the room left from growing, as
// the set may be kept for long.
template <bool Clear, typename Document>
SelectionFlags SelectionFlags::collect(Document& document, std::vector<const void*>* worldFaces) {
    SelectionFlags flags;
    auto add = flags.adder();
    visitFlags<Clear>(document, add, worldFaces);
    flags.places_.shrink_to_fit();
    return flags;
}

SelectionFlags SelectionFlags::capture(const MapDocument& document, std::vector<const void*>* worldFaces) {
    return collect<false>(document, worldFaces);
}
// Leaves the document with the flags it read lowered; raising the returned set puts them back.
// Face flags under a lowered mark are neither recorded nor lowered, so the marks must be right
// before the call.
SelectionFlags SelectionFlags::take(MapDocument& document, std::vector<const void*>* worldFaces) {
    return collect<true>(document, worldFaces);
}

// Lowers the faces whatever the mark says, so a face flag raised without its mark goes down too.
void SelectionFlags::clear(Brush& brush) {
    brush.selected = 0;
    brush.faceFlagged = 0;
    for (Face& face : brush.faces) face.selected = 0;
}

// Sets the mark to what the faces really show, which also lowers a mark left up after its last
// face was lowered. True means that a flagged face sat under a lowered mark, where the flag walks
// would have passed it over.
bool SelectionFlags::markFlaggedFaces(Brush& brush) {
    const bool any = std::any_of(brush.faces.begin(), brush.faces.end(), [](const Face& f) { return f.selected != 0; });
    const bool missed = any && !brush.faceFlagged;
    brush.faceFlagged = any;
    return missed;
}

bool SelectionFlags::markFlaggedFaces(Entity& entity) {
    bool missed = false;
    // The |= calls the function for each brush even after a miss was found; a short-circuiting ||
    // would leave the later marks uncorrected.
    for (Brush& brush : entity.brushes) missed |= markFlaggedFaces(brush);
    return missed;
}

bool SelectionFlags::markFlaggedFaces(MapDocument& document) {
    bool missed = false;
    for (Entity& entity : document.entities) missed |= markFlaggedFaces(entity);
    return missed;
}

void SelectionFlags::clear(Mesh& mesh) {
    mesh.selected = 0;
    for (MeshVertex& v : mesh.vertices) v.selected = 0;
    for (MeshTriangle& t : mesh.triangles) t.selected = 0;
    for (MeshEdge& edge : mesh.edges) edge.selected = 0;
}

void SelectionFlags::clear(Patch& patch) {
    patch.selected = 0;
    for (PatchPoint& c : patch.points) c.selected = 0;
}

void SelectionFlags::clear(Entity& entity) {
    entity.selected = 0;
    for (Brush& brush : entity.brushes) clear(brush);
    for (Mesh& mesh : entity.meshes) clear(mesh);
    for (Patch& patch : entity.patches) clear(patch);
}

void SelectionFlags::clear(MapDocument& document) {
    for (Entity& entity : document.entities) clear(entity);
    for (MeshVertex& v : document.looseVertices.vertices) v.selected = 0;
}

// Clears the whole map first, so the result does not depend on which flags were up before. raise
// and lower touch only the recorded places and suit a caller who already knows the flags now set.
void SelectionFlags::restore(MapDocument& document) const {
    clear(document);
    raise(document);
}

void SelectionFlags::raise(MapDocument& document) const { setAll(document, 1); }
void SelectionFlags::lower(MapDocument& document) const { setAll(document, 0); }

void SelectionFlags::setAll(MapDocument& document, uint8_t value) const {
    // A place past the end of its list is skipped rather than trusted.
    auto at = [](auto& list, uint32_t i) { return i < list.size() ? &list[i] : nullptr; };
    for (const Place& place : places_) {
        // Handled before the entity lookup: the entity number of a loose vertex is a filler, and
        // the vertex must be reached even when the document has no entities.
        if (place.kind == LooseFlag) {
            if (auto* v = at(document.looseVertices.vertices, place.part)) v->selected = value;
            continue;
        }
        Entity* entity = at(document.entities, place.entity);
        if (!entity) continue;
        switch (place.kind) {
            case EntityFlag: entity->selected = value; break;
            case BrushFlag:
                if (Brush* b = at(entity->brushes, place.object)) b->selected = value;
                break;
            case FaceFlag:
                if (Brush* b = at(entity->brushes, place.object))
                    if (Face* f = at(b->faces, place.part)) {
                        f->selected = value;
                        // A lowered face may leave its mark up.
                        if (value) b->faceFlagged = 1;
                    }
                break;
            case MeshFlag:
                if (Mesh* m = at(entity->meshes, place.object)) m->selected = value;
                break;
            case VertexFlag:
                if (Mesh* m = at(entity->meshes, place.object))
                    if (MeshVertex* v = at(m->vertices, place.part)) v->selected = value;
                break;
            case TriangleFlag:
                if (Mesh* m = at(entity->meshes, place.object))
                    if (MeshTriangle* t = at(m->triangles, place.part)) t->selected = value;
                break;
            case EdgeFlag:
                if (Mesh* m = at(entity->meshes, place.object))
                    if (MeshEdge* edge = at(m->edges, place.part)) edge->selected = value;
                break;
            case PatchFlag:
                if (Patch* p = at(entity->patches, place.object)) p->selected = value;
                break;
            case PointFlag:
                if (Patch* p = at(entity->patches, place.object))
                    if (PatchPoint* c = at(p->points, place.part)) c->selected = value;
                break;
            case LooseFlag: break;
        }
    }
}

// Adds up the faces and points of the listed brushes and compares the totals with those of the
// record. Two boxes with six four-point faces each must give 12 faces and 48 points. A brush
// position past the end of its list fails at once, before it can be read.
bool MoveStep::fits(const MapDocument& document) const {
    uint32_t faces = 0, points = 0;
    for (const auto& [e, b] : brushes) {
        if (e >= document.entities.size() || b >= document.entities[e].brushes.size()) return false;
        for (const Face& f : document.entities[e].brushes[b].faces) {
            ++faces;
            points += static_cast<uint32_t>(f.points.size());
        }
    }
    return faces == record.faces && points == record.pointCount;
}

void MoveStep::apply(MapDocument& document, bool toAfter) const {
    // Read against other brushes the record would be read out of step.
    if (!fits(document)) {
        consolePrint("Undo history: a move no longer fits the map and was not applied\n");
        return;
    }
    // One cursor runs through the record across all the brushes, so undo has to visit them in the
    // order in which the record was written. Redo needs no record, as it translates by the same
    // delta again.
    TranslateRecord::Cursor at;
    for (const auto& [e, b] : brushes) {
        Brush& brush = document.entities[e].brushes[b];
        if (toAfter) translateBrush(brush, delta, lockTexture);
        else untranslateBrush(brush, delta, lockTexture, record, at);
    }
}

// Selection flags do not count as content. Of the world's keys and the loose vertices only the
// before copy is tested, so a step that sets the after copy must set the before copy too.
bool HistoryStep::changesContent() const {
    return !move.empty() || !worldBrushes.empty() || !worldMeshes.empty() || !worldPatches.empty() || worldKeysBefore ||
           !entities.empty() || looseBefore;
}

// The content goes first because the selection's places are positions in the lists as they stand
// on that side. Raised earlier, flags would land on objects about to be swapped out or be skipped
// as past the end.
void HistoryStep::apply(MapDocument& document, bool toAfter) {
    applyContent(document, toAfter);
    (toAfter ? selectionAfter : selectionBefore).restore(document);
}

// Objects put in from the history bring the flags they were stored with. This lowers those, at the
// changed positions only, and so belongs after applyContent for the same side. The document must
// have its world entity. A move puts no objects in, so there is nothing to lower for it here.
void HistoryStep::lowerPutIn(MapDocument& document, bool toAfter) const {
    Entity& world = document.entities.front();
    auto lower = [](const auto& change, auto& list) {
        for (uint32_t i : change.indices)
            if (i < list.size()) SelectionFlags::clear(list[i]);
    };
    lower(worldBrushes, world.brushes);
    lower(worldMeshes, world.meshes);
    lower(worldPatches, world.patches);
    lower(entities, document.entities);
    // The loose vertices are replaced as a whole when that side has a copy, so all of them are
    // lowered.
    if (toAfter ? looseAfter : looseBefore)
        for (MeshVertex& v : document.looseVertices.vertices) v.selected = 0;
}

void HistoryStep::applyContent(MapDocument& document, bool toAfter) {
    // A step that holds a move is applied as the move alone; object changes stored beside it would
    // be ignored.
    if (!move.empty()) {
        move.apply(document, toAfter);
        return;
    }
    // The other entities first: slot 0, the world, is never part of that change.
    if (!entities.empty()) entities.apply(document.entities, toAfter);
    if (document.entities.empty()) document.entities.emplace_back();
    // Taken only after the entities are in place, because resizing that list can reallocate it and
    // leave an earlier reference dangling.
    Entity& world = document.entities.front();
    worldBrushes.apply(world.brushes, toAfter);
    worldMeshes.apply(world.meshes, toAfter);
    worldPatches.apply(world.patches, toAfter);
    // Keys and loose vertices are copied out rather than swapped. The step keeps both sides, so it
    // can be undone and redone any number of times.
    if (toAfter ? worldKeysAfter : worldKeysBefore) world.keys = *(toAfter ? worldKeysAfter : worldKeysBefore);
    if (toAfter ? looseAfter : looseBefore) document.looseVertices = *(toAfter ? looseAfter : looseBefore);
}

size_t HistoryStep::bytes() const {
    size_t n = sizeof(HistoryStep) + caption.capacity();
    n += listBytes(worldBrushes) + listBytes(worldMeshes) + listBytes(worldPatches) + listBytes(entities);
    if (worldKeysBefore) n += keysBytes(*worldKeysBefore);
    if (worldKeysAfter) n += keysBytes(*worldKeysAfter);
    if (looseBefore) n += meshBytes(*looseBefore);
    if (looseAfter) n += meshBytes(*looseAfter);
    return n + selectionBefore.bytes() + selectionAfter.bytes() + move.bytes();
}

// Each field has to be reset here: the step may be handed out again by newStep, and anything left
// over would become part of an unrelated edit.
void HistoryStep::clear() {
    caption.clear();
    worldBrushes.clear();
    worldMeshes.clear();
    worldPatches.clear();
    worldKeysBefore.reset();
    worldKeysAfter.reset();
    entities.clear();
    looseBefore.reset();
    looseAfter.reset();
    selectionBefore.clearPlaces();
    selectionAfter.clearPlaces();
    move.clear();
}

namespace {
// Spare objects wait for reuse within this share of the history's budget.
constexpr size_t kSpareShare = 8;
// Emptied steps kept for reuse, and the most buffer bytes one may keep (enough for the step of
// a move of a few thousand brushes, which a run of moves fills again at once).
constexpr size_t kSpareSteps = 4;
constexpr size_t kSpareStepBytes = 1024 * 1024;
}  // namespace

// Gives each object type its own list of spares, which lets copyOf and recycle be written once for
// all four.
template <>
std::vector<History::Spare<Brush>>& History::spares<Brush>() { return spareBrushes_; }
template <>
std::vector<History::Spare<Mesh>>& History::spares<Mesh>() { return spareMeshes_; }
template <>
std::vector<History::Spare<Patch>>& History::spares<Patch>() { return sparePatches_; }
template <>
std::vector<History::Spare<Entity>>& History::spares<Entity>() { return spareEntities_; }

namespace {
// Copies over a brush that a dropped step held. Such a spare is most often the same brush's
// earlier state: lists of the same length are copied over element by element and equal texts
// are left alone, so the copy costs about what its numbers do. Every field is copied; a new
// field of Face, TextureInfo or Brush must be added here (the sizes below stop the build).
static_assert(sizeof(Face) == 376 && sizeof(TextureInfo) == 136 && sizeof(Brush) == 80,
              "copy the new field in assignFace or assignBrush");

// Lists of equal length are overwritten in place with no allocation. Other lengths fall back to
// the vector's own assignment.
template <typename T>
void assignValues(std::vector<T>& to, const std::vector<T>& from) {
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t n = from.size();
    if (to.size() != n) {
        to = from;
        return;
    }
    std::copy(from.begin(), from.end(), to.begin());
}

void assignText(std::string& to, const std::string& from) {
    if (to != from) to = from;
}

void assignTexture(TextureInfo& to, const TextureInfo& from) {
    assignText(to.texturePath, from.texturePath);
    assignText(to.textureName, from.textureName);
    to.uOffset = from.uOffset;
    to.vOffset = from.vOffset;
    to.uScale = from.uScale;
    to.vScale = from.vScale;
    to.rotation = from.rotation;
    to.projectionNormal = from.projectionNormal;
    assignText(to.surface, from.surface);
    to.flags = from.flags;
}

void assignFace(Face& to, const Face& from) {
    to.normal = from.normal;
    assignValues(to.points, from.points);
    assignValues(to.texCoords, from.texCoords);
    to.textureSlot = from.textureSlot;
    to.uAxis = from.uAxis;
    to.vAxis = from.vAxis;
    assignTexture(to.texture, from.texture);
    to.dominant = from.dominant;
    to.selected = from.selected;
    to.faceNumber = from.faceNumber;
    assignValues(to.lightmapCoords, from.lightmapCoords);
    assignValues(to.detailColours, from.detailColours);
    to.lightmapNumber = from.lightmapNumber;
    to.groupVisited = from.groupVisited;
    to.workFlag1 = from.workFlag1;
    to.workFlag2 = from.workFlag2;
    to.bounds = from.bounds;
    to.inWorld = from.inWorld;
    to.inWorldEntity = from.inWorldEntity;
    to.solidClass = from.solidClass;
    for (int i = 0; i < 3; ++i) to.planePoints[i] = from.planePoints[i];
    to.hasPlanePoints = from.hasPlanePoints;
}

void assignBrush(Brush& to, const Brush& from) {
    to.colour = from.colour;
    to.selected = from.selected;
    to.faceFlagged = from.faceFlagged;
    // With equal face counts each face goes through assignFace, which reuses its point lists and
    // leaves equal texts alone. Otherwise the list is assigned whole.
    if (to.faces.size() != from.faces.size()) {
        to.faces = from.faces;
    } else {
        for (size_t i = 0; i < from.faces.size(); ++i) assignFace(to.faces[i], from.faces[i]);
    }
    to.bounds = from.bounds;
    to.centre = from.centre;
    to.cutter = from.cutter;
    to.target = from.target;
}

template <typename T>
void assign(T& to, const T& from) {
    if constexpr (std::is_same_v<T, Brush>)
        assignBrush(to, from);
    else
        to = from;
}
}  // namespace

// Returns a copy equal to source either way; a spare only lends its buffers, and its old contents
// are overwritten. The size subtracted is the one stored with the spare, so spareBytes_ returns to
// what it was before that spare was added.
template <typename T>
T History::copyOf(const T& source) {
    auto& list = spares<T>();
    if (list.empty()) return source;
    T copy = std::move(list.back().first);
    spareBytes_ -= list.back().second;
    list.pop_back();
    assign(copy, source);
    return copy;
}

// Moves objects into the spares until the next would pass the budget; the clear at the end
// destroys the rest. With maxBytes_ at 800 the budget is 100, so after spares of 90 an object of
// 20 ends the loop. A share of 0 means that each object is measured, any other value is taken as
// the size of each.
template <typename T>
void History::recycle(std::vector<T>& objects, size_t share) {
    if (objects.empty()) return;
    auto& list = spares<T>();
    const size_t budget = maxBytes_ / kSpareShare;
    for (T& object : objects) {
        const size_t size = share ? share : objectBytes(object);
        if (spareBytes_ + size > budget) break;
        spareBytes_ += size;
        list.emplace_back(std::move(object), size);
    }
    objects.clear();
}

template <typename T>
size_t History::bytesOf(const T& object) {
    return objectBytes(object);
}

// Another object type would need lines here as well as an objectBytes overload and a spares
// specialization.
template size_t History::bytesOf(const Brush&);
template size_t History::bytesOf(const Mesh&);
template size_t History::bytesOf(const Patch&);
template size_t History::bytesOf(const Entity&);
template Brush History::copyOf(const Brush&);
template Mesh History::copyOf(const Mesh&);
template Patch History::copyOf(const Patch&);
template Entity History::copyOf(const Entity&);
template void History::recycle(std::vector<Brush>&, size_t);
template void History::recycle(std::vector<Mesh>&, size_t);
template void History::recycle(std::vector<Patch>&, size_t);
template void History::recycle(std::vector<Entity>&, size_t);

void History::recycleObjects(HistoryStep& step, size_t bytes) {
    // A counted step's bytes are shared out evenly instead of measuring every object again:
    // near enough for a cap, and the objects of an old step are no longer in the cache.
    const size_t objects = step.worldBrushes.held.size() + step.worldMeshes.held.size() +
                           step.worldPatches.held.size() + step.entities.held.size();
    // A step of 10000 bytes with 4 objects gives 2500 for each. The minimum of 1 matters when the
    // division yields 0, since recycle reads a 0 share as a request to measure.
    const size_t share = bytes && objects ? std::max<size_t>(1, bytes / objects) : 0;
    recycle(step.worldBrushes.held, share);
    recycle(step.worldMeshes.held, share);
    recycle(step.worldPatches.held, share);
    recycle(step.entities.held, share);
}

// Takes the step over, and it must not be null. The objects are saved before clear, which would
// destroy them. A step that is not kept is freed on return.
void History::recycle(std::unique_ptr<HistoryStep> step, size_t bytes) {
    recycleObjects(*step, bytes);
    // A few emptied steps are kept, so a session at its depth limit allocates no step at all;
    // one grown large by a big edit goes, rather than hold that memory for small ones.
    step->clear();
    // bytes() leaves out the capacity of the held lists, so it is added here. After the clear,
    // what remains is mostly empty buffers.
    const size_t buffers = step->bytes() + step->worldBrushes.held.capacity() * sizeof(Brush) +
                           step->worldMeshes.held.capacity() * sizeof(Mesh) +
                           step->worldPatches.held.capacity() * sizeof(Patch) +
                           step->entities.held.capacity() * sizeof(Entity);
    if (spareSteps_.size() < kSpareSteps && buffers <= kSpareStepBytes) spareSteps_.push_back(std::move(step));
}

// Steps are cleared before they enter spareSteps_, so a reused one needs no reset here.
std::unique_ptr<HistoryStep> History::newStep() {
    if (spareSteps_.empty()) return std::make_unique<HistoryStep>();
    std::unique_ptr<HistoryStep> step = std::move(spareSteps_.back());
    spareSteps_.pop_back();
    return step;
}

// spareBytes_ covers the objects only; the spare steps are limited by their own count and size.
void History::dropSpares() {
    spareBrushes_.clear();
    spareMeshes_.clear();
    sparePatches_.clear();
    spareEntities_.clear();
    spareSteps_.clear();
    spareBytes_ = 0;
}

// Does not touch position_, so it may be called only while the last step is an undone one, as in
// push and trim.
void History::dropBack() {
    Entry entry = std::move(steps_.back());
    steps_.pop_back();
    bytes_ -= entry.bytes;
    recycle(std::move(entry.step), entry.bytes);
}

// A step's mark names the state after it. With the oldest step gone, that state is the earliest
// one undo can reach, so its mark becomes the bottom mark. The caller has to lower position_.
void History::dropFront() {
    Entry entry = std::move(steps_.front());
    steps_.pop_front();
    bytes_ -= entry.bytes;
    bottomMark_ = entry.mark;
    recycle(std::move(entry.step), entry.bytes);
}

// With five steps of which two are undone, position_ is 3: the last two are dropped, the new step
// lands at index 3 and position_ becomes 4.
void History::push(std::unique_ptr<HistoryStep> step) {
    // A new edit drops the undone steps.
    while (steps_.size() > position_) dropBack();
    // Measured before the move below empties the pointer. The stored number is also what a later
    // drop subtracts, which keeps bytes_ balanced.
    const size_t size = step->bytes();
    steps_.push_back({std::move(step), size, nextMark()});
    bytes_ += size;
    position_ = steps_.size();
    trim();
}

// With a limit of three steps and four applied, the oldest goes and position_ falls from 4 to 3.
// The position is tested again on each pass, so the loop can start at the front and go on at the
// back once no applied step is left.
void History::trim() {
    // The newest step stays even when it alone is over the budget. With every step undone the
    // oldest is the next redo: dropping it would leave the later ones to apply to the wrong
    // state, so the farthest redo goes instead.
    while (steps_.size() > 1 && (steps_.size() > maxSteps_ || bytes_ > maxBytes_)) {
        if (position_ == 0) {
            dropBack();
            continue;
        }
        dropFront();
        // Removing the front shifts each remaining step down by one, and position_ has to follow
        // to point at the same place.
        --position_;
    }
}

// The steps are destroyed rather than recycled, and the spares go with them, so no objects of the
// former map stay in memory.
void History::clear() {
    steps_.clear();
    position_ = 0;
    bytes_ = 0;
    dropSpares();
    // Whatever the document holds now was never named by this history.
    bottomMark_ = nextMark();
}

// A revision other than the settled one means that the document changed without this history
// taking note. All states then get new marks, so one remembered from before is no longer matched,
// while the steps themselves stay. A second call with the same revision does nothing.
void History::checkSettled(uint64_t revision) {
    if (revision == settledRevision_) return;
    for (Entry& entry : steps_) entry.mark = nextMark();
    bottomMark_ = nextMark();
    settledRevision_ = revision;
}

// At least one step is allowed, as trim keeps the newest in any case. Both limits are set before
// trim reads them. Spares over the new share are all dropped instead of being thinned out.
void History::setLimits(size_t maxSteps, size_t maxBytes) {
    maxSteps_ = std::max<size_t>(1, maxSteps);
    maxBytes_ = maxBytes;
    trim();
    if (spareBytes_ > maxBytes_ / kSpareShare) dropSpares();
}

// position_ counts the applied steps, so the next undo is at position_ - 1 and the next redo at
// position_. With three steps and one undone these are indices 1 and 2.
const std::string& History::undoCaption() const { return canUndo() ? steps_[position_ - 1].step->caption : kNoCaption; }
const std::string& History::redoCaption() const { return canRedo() ? steps_[position_].step->caption : kNoCaption; }

// Only moves the position; the caller must then apply the step's before side, or history and
// document disagree. The history still owns the step, so the pointer is good only until that step
// is dropped.
HistoryStep* History::stepBack() {
    if (!canUndo()) return nullptr;
    return steps_[--position_].step.get();
}

// The step returned is the one at the old position, and its after side is the one to apply.
HistoryStep* History::stepForward() {
    if (!canRedo()) return nullptr;
    return steps_[position_++].step.get();
}
