// Transactions: what the document held before an edit, compared with what it holds after.
#include "edit/Editor.h"

#include <algorithm>
#include <type_traits>
#include <unordered_map>

#include "core/Console.h"

// Objects that move in their lists keep their heap buffers only when moving cannot throw.
static_assert(std::is_nothrow_move_constructible_v<Brush> && std::is_nothrow_move_constructible_v<Mesh> &&
              std::is_nothrow_move_constructible_v<Patch> && std::is_nothrow_move_constructible_v<Entity>);

namespace {
constexpr const char* kLooseDragCaption = "Surukleme";

// Where an object's contents live: follows the object when a list moves it, and differs once
// it is rebuilt. Null for an object without contents (those are copied instead).
const void* identityOf(const Brush& b) { return faceStorage(b); }
const void* identityOf(const Patch& p) { return p.points.empty() ? nullptr : p.points.data(); }
const void* identityOf(const Mesh& m) {
    if (!m.vertices.empty()) return m.vertices.data();
    return m.triangles.empty() ? nullptr : m.triangles.data();
}

// Which objects of each list carry a flag of their own or of their parts (ascending, each
// once), read from the captured places instead of walking every part of the map once more.
struct Flagged {
    std::vector<uint32_t> brushes, meshes, patches, entities;  // world's objects; entities

    void assign(const SelectionFlags& flags) {
        brushes.clear();
        meshes.clear();
        patches.clear();
        entities.clear();
        // The places come in document order, so each list grows in ascending order.
        auto mark = [](std::vector<uint32_t>& list, uint32_t i) {
            if (list.empty() || list.back() != i) list.push_back(i);
        };
        for (const SelectionFlags::Place& place : flags.places()) {
            if (place.kind == SelectionFlags::LooseFlag) continue;
            mark(entities, place.entity);
            if (place.entity != 0) continue;
            switch (place.kind) {
                case SelectionFlags::BrushFlag:
                case SelectionFlags::FaceFlag: mark(brushes, place.object); break;
                case SelectionFlags::MeshFlag:
                case SelectionFlags::VertexFlag:
                case SelectionFlags::TriangleFlag:
                case SelectionFlags::EdgeFlag: mark(meshes, place.object); break;
                case SelectionFlags::PatchFlag:
                case SelectionFlags::PointFlag: mark(patches, place.object); break;
                default: break;
            }
        }
    }
};

struct EntityIdentity {
    const void* brushes;
    const void* meshes;
    const void* patches;
    const void* keys;
    bool operator==(const EntityIdentity&) const = default;
    bool null() const { return !brushes && !meshes && !patches && !keys; }
};
EntityIdentity identityOf(const Entity& e) {
    auto data = [](const auto& list) -> const void* { return list.empty() ? nullptr : list.data(); };
    return {data(e.brushes), data(e.meshes), data(e.patches), data(e.keys)};
}
struct IdentityHash {
    size_t operator()(const void* p) const { return std::hash<const void*>()(p); }
    size_t operator()(const EntityIdentity& i) const {
        return std::hash<const void*>()(i.brushes) ^ (std::hash<const void*>()(i.meshes) << 1) ^
               (std::hash<const void*>()(i.patches) << 2) ^ (std::hash<const void*>()(i.keys) << 3);
    }
};

// One list as it was: copies of the slots that may change, and where the others' contents were.
// A record is used again for the next transaction, so its buffers are allocated once.
template <typename T, typename Identity>
struct ListRecord {
    uint32_t size = 0;
    std::vector<Identity> identity;              // every slot (empty when every slot is copied)
    std::vector<uint32_t> gaps;                  // the slots whose identity is null, ascending
    std::vector<std::pair<uint32_t, T>> copies;  // ascending slots
    std::vector<size_t> copyBytes;               // each copy's bytes, measured while it is at hand

    void copySlot(const std::vector<T>& list, uint32_t i, History& history) {
        copies.emplace_back(i, history.copyOf(list[i]));
        // Copies hold content only: the selection is recorded on its own.
        SelectionFlags::clear(copies.back().second);
        copyBytes.push_back(History::bytesOf(copies.back().second));
    }
    void clearCopies() {
        copies.clear();
        copyBytes.clear();
    }

    // Copies the slots in `flagged` (ascending), those `named` says yes to, and those without
    // contents; notes the identity of every other slot, unless `known` says `identity` holds
    // them already.
    template <typename Named>
    void capture(const std::vector<T>& list, bool whole, const std::vector<uint32_t>& flagged, bool anyNamed,
                 Named named, History& history, uint32_t first = 0, bool known = false) {
        size = static_cast<uint32_t>(list.size());
        clearCopies();
        auto copy = [&](uint32_t i) { copySlot(list, i, history); };
        if (whole) {
            identity.clear();
            gaps.clear();
            for (uint32_t i = first; i < size; ++i) copy(i);
            return;
        }
        // Every slot from `first` is written below; a list of the same length is not cleared first.
        identity.resize(size);
        const T* objects = list.data();
        Identity* ids = identity.data();
        gaps.clear();
        for (uint32_t i = first; i < size; ++i) {
            if (!known) ids[i] = identityOf(objects[i]);
            if (ids[i] == Identity{}) gaps.push_back(i);
        }
        if (gaps.empty() && !anyNamed) {
            for (uint32_t i : flagged)
                if (i >= first && i < size) copy(i);
            return;
        }
        size_t next = 0;
        for (uint32_t i = first; i < size; ++i) {
            while (next < flagged.size() && flagged[next] < i) ++next;
            const bool isFlagged = next < flagged.size() && flagged[next] == i;
            if (isFlagged || ids[i] == Identity{} || named(objects[i])) copy(i);
        }
    }

    // The same copies as capture, while `identity` and `gaps` still describe the list: only the
    // flagged slots and those without contents are visited.
    void captureKnown(const std::vector<T>& list, const std::vector<uint32_t>& flagged, History& history,
                      uint32_t first = 0) {
        size = static_cast<uint32_t>(list.size());
        clearCopies();
        auto copy = [&](uint32_t i) { copySlot(list, i, history); };
        // Both lists ascend: merged, each slot once.
        size_t g = 0;
        for (uint32_t i : flagged) {
            if (i < first || i >= size) continue;
            for (; g < gaps.size() && gaps[g] < i; ++g) copy(gaps[g]);
            if (g < gaps.size() && gaps[g] == i) ++g;
            copy(i);
        }
        for (; g < gaps.size(); ++g) copy(gaps[g]);
    }

    // Notes where every slot's contents are now (the list after an edit), for captureKnown.
    void noteIdentity(const std::vector<T>& list, uint32_t first = 0) {
        identity.resize(list.size());
        gaps.clear();
        for (uint32_t i = first; i < list.size(); ++i) {
            identity[i] = identityOf(list[i]);
            if (identity[i] == Identity{}) gaps.push_back(i);
        }
    }
    // The same from identities read on the way (the world's brushes, see SelectionFlags::take).
    void noteIdentity(std::vector<Identity>& now) {
        identity.swap(now);
        gaps.clear();
        for (uint32_t i = 0; i < identity.size(); ++i)
            if (identity[i] == Identity{}) gaps.push_back(i);
    }

    // The identities of the given slots, rebuilt in place; the whole list is read again only
    // when one of them gained or lost its contents.
    void renewIdentity(const std::vector<T>& list, const std::vector<uint32_t>& slots, uint32_t first = 0) {
        for (uint32_t i : slots) {
            const Identity now = identityOf(list[i]);
            if ((now == Identity{}) != (identity[i] == Identity{})) {
                noteIdentity(list, first);
                return;
            }
            identity[i] = now;
        }
    }
    // diff for a list whose objects all kept their places: only the copies are compared.
    void diffCopies(const std::vector<T>& list, ListChange<T>& change, bool consume, History& history) {
        change.clear();
        change.sizeBefore = change.sizeAfter = size;
        for (size_t k = 0; k < copies.size(); ++k) {
            auto& [slot, copy] = copies[k];
            if (copy == list[slot]) continue;
            change.indices.push_back(slot);
            change.held.push_back(consume ? std::move(copy) : history.copyOf(copy));
            change.heldBytes += copyBytes[k];
        }
    }

    // The slots that differ now, holding their earlier objects; false when an object outside the
    // copies was changed in place of being moved (its earlier contents are gone). `consume`
    // moves the copies into the change instead of copying them (the record is finished with).
    // `after`, when given, holds the identity of every slot now.
    bool diff(const std::vector<T>& list, ListChange<T>& change, bool consume, History& history, uint32_t first = 0,
              const Identity* after = nullptr) {
        change.clear();
        change.sizeBefore = size;
        change.sizeAfter = static_cast<uint32_t>(list.size());
        const uint32_t shorter = std::min(change.sizeBefore, change.sizeAfter);
        const uint32_t longer = std::max(change.sizeBefore, change.sizeAfter);
        std::unordered_map<Identity, uint32_t, IdentityHash> where;  // built on first need
        auto moved = [&](uint32_t i) -> const T* {
            if (where.empty())
                for (uint32_t k = first; k < list.size(); ++k) where.emplace(identityOf(list[k]), k);
            auto it = where.find(identity[i]);
            return it == where.end() ? nullptr : &list[it->second];
        };
        const T* objects = list.data();
        const Identity* before = identity.data();
        auto* slots = copies.data();
        const size_t slotCount = copies.size();
        // The first slot from i up to stop whose identity changed, or stop.
        auto unchangedUpTo = [&](uint32_t i, uint32_t stop) {
            if (after)
                while (i < stop && after[i] == before[i]) ++i;
            else
                while (i < stop && identityOf(objects[i]) == before[i]) ++i;
            return i;
        };
        size_t next = 0;  // the copies are visited in slot order
        for (uint32_t i = first; i < longer; ++i) {
            const bool atCopy = next < slotCount && slots[next].first == i;
            if (!atCopy && i < shorter) {
                // The slots before the next copy are told apart by identity alone.
                const uint32_t stop = next < slotCount ? std::min(slots[next].first, shorter) : shorter;
                const uint32_t changed = unchangedUpTo(i, stop);
                if (changed > i) {
                    i = changed - 1;
                    continue;
                }
            }
            const size_t k = next;
            T* copy = atCopy ? &slots[next++].second : nullptr;
            if (copy && i < shorter && *copy == objects[i]) continue;
            change.indices.push_back(i);
            if (i >= size) continue;
            if (copy) {
                change.held.push_back(consume ? std::move(*copy) : history.copyOf(*copy));
                change.heldBytes += copyBytes[k];
            } else if (const T* old = moved(i)) {
                change.held.push_back(history.copyOf(*old));
                change.heldBytes += History::bytesOf(change.held.back());
            } else {
                return false;
            }
        }
        return true;
    }

    // Gives the copies left unused (the slots that did not change) back for later copies.
    void release(History& history) {
        if (copies.empty()) return;
        std::vector<T> unused;
        for (auto& [slot, object] : copies)
            if (identityOf(object) != Identity{}) unused.push_back(std::move(object));
        clearCopies();
        if (!unused.empty()) history.recycle(unused);
    }
};

// The world's brushes, or an entity's, whose faces may now carry selected flags: the change's
// places after the edit. True when one of them had a selected face without its brush's mark.
bool markChangedFaces(MapDocument& document, const ListChange<Brush>& brushes, const ListChange<Entity>& entities) {
    bool missed = false;
    Entity& world = document.entities.front();
    for (uint32_t i : brushes.indices)
        if (i < world.brushes.size()) missed |= SelectionFlags::markFlaggedFaces(world.brushes[i]);
    for (uint32_t i : entities.indices)
        if (i < document.entities.size()) missed |= SelectionFlags::markFlaggedFaces(document.entities[i]);
    return missed;
}

// Where the lists a recording reads keep their objects, and how many: with the same shape and
// standing epochs, no list grew, shrank or was given other storage.
struct ListShape {
    const void* entities = nullptr;
    const void* brushes = nullptr;
    const void* meshes = nullptr;
    const void* patches = nullptr;
    const void* loose = nullptr;
    size_t entityCount = 0, brushCount = 0, meshCount = 0, patchCount = 0, looseCount = 0;
    bool operator==(const ListShape&) const = default;
};
ListShape shapeOf(const MapDocument& document) {
    ListShape shape{document.entities.data(), nullptr, nullptr, nullptr, document.looseVertices.vertices.data(),
                    document.entities.size(), 0, 0, 0, document.looseVertices.vertices.size()};
    if (document.entities.empty()) return shape;
    const Entity& world = document.entities.front();
    shape.brushes = world.brushes.data();
    shape.meshes = world.meshes.data();
    shape.patches = world.patches.data();
    shape.brushCount = world.brushes.size();
    shape.meshCount = world.meshes.size();
    shape.patchCount = world.patches.size();
    return shape;
}
}  // namespace

struct Editor::Recording {
    std::string caption;
    Reach reach = Reach::Selection;
    SelectionFlags selection;
    Flagged flagged;
    ListRecord<Brush, const void*> brushes;
    std::vector<const void*> brushesAfter;  // the world brushes' identities after the edit
    ListRecord<Mesh, const void*> meshes;
    ListRecord<Patch, const void*> patches;
    ListRecord<Entity, EntityIdentity> entities;  // slots 1 on
    std::vector<KeyValue> worldKeys;
    Mesh loose;

    // What the last committed transaction left known about the document: `selection` holds its
    // flags and the records' identities where every object is, as long as the document is at
    // that revision with that shape and no flag changed since.
    struct Known {
        bool valid = false;
        uint64_t revision = 0, flags = 0;
        ListShape shape;
    } known;
    // Opened from what was known; the epochs and shape right after opening.
    bool quick = false;
    bool quickDiffed = false;  // the last diff took the quick way
    bool flaggedFresh = false;  // `flagged` was read from `selection` as it is
    // `worldKeys` and `loose` hold the document's world keys and loose vertices.
    bool restKnown = false;
    RecordEpochs opened;
    ListShape openedShape;

    bool canUseKnown(const MapDocument& document, Reach how, bool named) const {
        return known.valid && how == Reach::Selection && !named && !document.entities.empty() &&
               known.revision == document.revision() && known.flags == recordEpochs.flags &&
               known.shape == shapeOf(document);
    }

    bool knownHolds(const MapDocument& document) const {
        if (!canUseKnown(document, Reach::Selection, false)) return true;
        // Every face is read, whatever its brush's mark says.
        MapDocument marked = document;
        SelectionFlags::markFlaggedFaces(marked);
        if (!(selection == SelectionFlags::capture(marked))) return false;
        auto same = [](const auto& record, const auto& list, uint32_t first) {
            for (uint32_t i = first; i < list.size(); ++i)
                if (i >= record.identity.size() || !(record.identity[i] == identityOf(list[i]))) return false;
            return record.identity.size() == list.size();
        };
        const Entity& world = document.entities.front();
        return same(brushes, world.brushes, 0) && same(meshes, world.meshes, 0) && same(patches, world.patches, 0) &&
               same(entities, document.entities, 1);
    }

    // Notes, after a committed diff, what the next transaction may take as known.
    void learn(const MapDocument& document, const HistoryStep& step) {
        if (!(selection == step.selectionAfter)) {
            selection = step.selectionAfter;
            flaggedFresh = false;
        }
        const Entity& world = document.entities.front();
        if (quickDiffed) {
            renewIdentities(document, step);
            return;
        }
        brushes.noteIdentity(brushesAfter);
        meshes.noteIdentity(world.meshes);
        patches.noteIdentity(world.patches);
        entities.noteIdentity(document.entities, 1);
    }
    // After a quick diff every object kept its place; only the changed ones may hold other
    // contents now.
    void renewIdentities(const MapDocument& document, const HistoryStep& step) {
        const Entity& world = document.entities.front();
        brushes.renewIdentity(world.brushes, step.worldBrushes.indices);
        meshes.renewIdentity(world.meshes, step.worldMeshes.indices);
        patches.renewIdentity(world.patches, step.worldPatches.indices);
        entities.renewIdentity(document.entities, step.entities.indices, 1);
    }
    // A drag's quick diff was put back: the document is at the opening state again, with
    // copies in the changed places, and may be compared the quick way once more.
    void reopened(const MapDocument& document, const HistoryStep& step) {
        renewIdentities(document, step);
        opened = recordEpochs;
        openedShape = shapeOf(document);
    }

    // A step was put in place from the known flags (see Editor::applyStep): while no list
    // changed its length, what is known follows it.
    void stepped(const MapDocument& document, const HistoryStep& step, bool toAfter) {
        auto kept = [](const auto& change) { return change.sizeBefore == change.sizeAfter; };
        if (!kept(step.worldBrushes) || !kept(step.worldMeshes) || !kept(step.worldPatches) || !kept(step.entities)) {
            known.valid = false;
            return;
        }
        selection = toAfter ? step.selectionAfter : step.selectionBefore;
        flaggedFresh = false;
        // The step may have changed the world's keys or the loose vertices.
        restKnown = false;
        renewIdentities(document, step);
        noteKnown(document);
    }

    // `shape`, when given, is the document's now.
    void noteKnown(const MapDocument& document, const ListShape* shape = nullptr) {
        // A selected world or loose vertex asks for whole copies: those go the whole way.
        const auto& places = selection.places();
        known.valid = std::none_of(places.begin(), places.end(), [](const SelectionFlags::Place& p) {
            return p.kind == SelectionFlags::LooseFlag || (p.kind == SelectionFlags::EntityFlag && p.entity == 0);
        });
        known.revision = document.revision();
        known.flags = recordEpochs.flags;
        known.shape = shape ? *shape : shapeOf(document);
    }

    void open(const MapDocument& document, std::string name, Reach how, const Editor::Objects& also,
              History& history, bool useKnown) {
        caption = std::move(name);
        reach = how;
        known.valid = false;
        quick = useKnown;
        if (quick) {
            // `selection` holds the document's flags already: only the flagged objects and those
            // without contents are copied.
            if (!flaggedFresh) flagged.assign(selection);
            flaggedFresh = true;
            const Entity& world = document.entities.front();
            brushes.captureKnown(world.brushes, flagged.brushes, history);
            meshes.captureKnown(world.meshes, flagged.meshes, history);
            patches.captureKnown(world.patches, flagged.patches, history);
            entities.captureKnown(document.entities, flagged.entities, history, 1);
            // The last commit left these equal to the document's unless its step changed them.
            if (!restKnown) {
                worldKeys = world.keys;
                // No loose vertex is selected.
                loose = document.looseVertices;
            }
            restKnown = false;
            opened = recordEpochs;
            // Copying changed no list: the shape canUseKnown compared holds.
            openedShape = known.shape;
            return;
        }
        // The flags' pass notes the world brushes' identities too.
        restKnown = false;
        selection = SelectionFlags::capture(document, &brushes.identity);
        flagged.assign(selection);
        flaggedFresh = true;
        const bool whole = reach == Reach::Document;
        // The objects an edit names besides the selection; an entity counts when it holds one.
        auto named = [&also](const auto& object) {
            auto is = [&also](const void* o) { return std::find(also.begin(), also.end(), o) != also.end(); };
            if (also.empty()) return false;
            if constexpr (std::is_same_v<std::decay_t<decltype(object)>, Entity>) {
                auto any = [&](const auto& list) {
                    return std::any_of(list.begin(), list.end(), [&](const auto& o) { return is(&o); });
                };
                return is(&object) || any(object.brushes) || any(object.meshes) || any(object.patches);
            } else {
                return is(&object);
            }
        };
        if (!document.entities.empty()) {
            const Entity& world = document.entities.front();
            // A selected world counts whole.
            const bool all = whole || world.selected;
            brushes.capture(world.brushes, all, flagged.brushes, !also.empty(), named, history, 0, true);
            meshes.capture(world.meshes, all, flagged.meshes, !also.empty(), named, history);
            patches.capture(world.patches, all, flagged.patches, !also.empty(), named, history);
            worldKeys = world.keys;
        } else {
            // Nothing of an earlier recording may stand in for a world that is not there.
            brushes = {};
            meshes = {};
            patches = {};
            worldKeys.clear();
        }
        entities.capture(document.entities, whole, flagged.entities, !also.empty(), named, history, 1);
        loose = document.looseVertices;
        for (MeshVertex& v : loose.vertices) v.selected = 0;
    }

    // False when the edit reached objects its reach does not cover. The document's flags are
    // cleared while it compares, so a change of selection alone is no change.
    bool diff(MapDocument& document, HistoryStep& step, bool consume, History& history) {
        step.caption = caption;
        quickDiffed = quickDiff(document, step, consume, history);
        if (quickDiffed) return true;
        step.selectionBefore = selection;
        step.selectionAfter = SelectionFlags::take(document, &brushesAfter);
        const bool ok = compare(document, step, consume, history);
        // An edit may build brushes from selected faces without marking them; only what changed
        // can hold such faces, and those flags are read again once marked.
        if (ok && markChangedFaces(document, step.worldBrushes, step.entities)) {
            step.selectionAfter.raise(document);
            step.selectionAfter = SelectionFlags::take(document);
        }
        step.selectionAfter.raise(document);
        return ok;
    }

    // The diff of a quickly opened recording while no flag changed and no object was made,
    // moved or ended since it opened: only the copied slots can differ, and only the objects
    // flagged at the start can hold flags (their parts may have moved with their flags, so
    // those objects are read again). False when that cannot be told.
    bool quickDiff(MapDocument& document, HistoryStep& step, bool consume, History& history) {
        if (!quick || recordEpochs.flags != opened.flags || recordEpochs.objects != opened.objects ||
            !(shapeOf(document) == openedShape))
            return false;
        Entity& world = document.entities.front();
        SelectionFlags& after = step.selectionAfter;
        after.clearPlaces();
        for (uint32_t e : flagged.entities) {
            if (e > 0) {
                after.addPlaces(document.entities[e], e);
                continue;
            }
            for (uint32_t i : flagged.brushes) after.addPlaces(world.brushes[i], 0, i);
            for (uint32_t i : flagged.meshes) after.addPlaces(world.meshes[i], 0, i);
            for (uint32_t i : flagged.patches) after.addPlaces(world.patches[i], 0, i);
        }
        // The copies hold no flags: the flagged objects lower theirs while they are compared.
        for (uint32_t i : flagged.brushes) SelectionFlags::clear(world.brushes[i]);
        for (uint32_t i : flagged.meshes) SelectionFlags::clear(world.meshes[i]);
        for (uint32_t i : flagged.patches) SelectionFlags::clear(world.patches[i]);
        for (uint32_t i : flagged.entities)
            if (i > 0) SelectionFlags::clear(document.entities[i]);
        brushes.diffCopies(world.brushes, step.worldBrushes, consume, history);
        meshes.diffCopies(world.meshes, step.worldMeshes, consume, history);
        patches.diffCopies(world.patches, step.worldPatches, consume, history);
        entities.diffCopies(document.entities, step.entities, consume, history);
        compareRest(document, step);
        step.selectionBefore = selection;
        after.raise(document);
        return true;
    }

    // The world's keys and the loose vertices, which are copied whole.
    void compareRest(const MapDocument& document, HistoryStep& step) const {
        const Entity& world = document.entities.front();
        if (!(world.keys == worldKeys)) {
            step.worldKeysBefore = worldKeys;
            step.worldKeysAfter = world.keys;
        }
        if (!(document.looseVertices == loose)) {
            step.looseBefore = loose;
            step.looseAfter = document.looseVertices;
        }
    }

    bool compare(const MapDocument& document, HistoryStep& step, bool consume, History& history) {
        if (document.entities.empty()) return false;
        const Entity& world = document.entities.front();
        if (!brushes.diff(world.brushes, step.worldBrushes, consume, history, 0, brushesAfter.data()) ||
            !meshes.diff(world.meshes, step.worldMeshes, consume, history) ||
            !patches.diff(world.patches, step.worldPatches, consume, history) ||
            !entities.diff(document.entities, step.entities, consume, history, 1))
            return false;
        compareRest(document, step);
        return true;
    }

    // The record is done with: its unused copies go back to the history for later ones.
    void release(History& history) {
        brushes.release(history);
        meshes.release(history);
        patches.release(history);
        entities.release(history);
    }
};

namespace {
// A change the history accounts for: the document is at the state the history's position names.
void touchSettled(MapDocument& document, History& history) {
    document.touch();
    history.settle(document.revision());
}
}  // namespace

Editor::Editor(MapDocument& doc, Selection& sel) : document(doc), selection(sel) {}

Editor::~Editor() = default;

bool Editor::dragging() const { return open_ && drag_; }

bool Editor::recordedFromKnown() const { return spare_ && spare_->quickDiffed; }

bool Editor::knownHolds() const { return !spare_ || spare_->knownHolds(document); }

void Editor::openRecording(const std::string& caption, Reach reach, const Objects& also) {
    history.checkSettled(document.revision());
    open_ = spare_ ? std::move(spare_) : std::make_unique<Recording>();
    // Unchanged flags since the last transaction leave its marks and its selection right.
    const bool useKnown = open_->canUseKnown(document, reach, !also.empty());
    // Anything may have raised face flags since the marks were last known right.
    if (!useKnown && (document.revision() != markedRevision_ || document.selectionRevision() != markedSelection_))
        SelectionFlags::markFlaggedFaces(document);
    open_->open(document, caption, reach, also, history, useKnown);
}

void Editor::closeRecording(std::unique_ptr<Recording> recording) {
    recording->release(history);
    spare_ = std::move(recording);
}

void Editor::noteMarked() {
    markedRevision_ = document.revision();
    markedSelection_ = document.selectionRevision();
}

bool Editor::transaction(const std::string& caption, const std::function<void()>& edit, Reach reach,
                         const Objects& also) {
    // Inside a running edit (a drag's move included) the edit joins it.
    if (running_) {
        edit();
        return false;
    }
    // A drag whose release never came ends here.
    endDrag();
    openRecording(caption, reach, also);
    drag_ = false;
    run(edit);
    std::unique_ptr<Recording> recording = std::move(open_);
    const bool changed = commit(*recording);
    closeRecording(std::move(recording));
    return changed;
}

bool Editor::commit(Recording& recording) {
    std::unique_ptr<HistoryStep> step = history.newStep();
    if (!recording.diff(document, *step, true, history)) {
        history.recycle(std::move(step));
        // The earlier state of what the edit changed is gone: keep the edit, drop the steps
        // that could no longer be undone soundly.
        consolePrint("Undo history cleared: \"%s\" changed objects outside the selection\n",
                     recording.caption.c_str());
        history.clear();
        touchSettled(document, history);
        document.touchSelection();
        selection.recount();
        return true;
    }
    if (!(step->selectionBefore == step->selectionAfter)) document.touchSelection();
    recording.learn(document, *step);
    const bool changed = step->changesContent();
    recording.restKnown = !step->worldKeysBefore && !step->looseBefore;
    if (changed) {
        history.push(std::move(step));
        touchSettled(document, history);
    } else {
        history.recycle(std::move(step));
    }
    noteMarked();
    recording.noteKnown(document, recording.quickDiffed ? &recording.openedShape : nullptr);
    return changed;
}

bool Editor::move(const std::string& caption, const Vector3& delta, const AxisMask& mask) {
    Vector3 d = delta;
    for (int a = 0; a < 3; ++a)
        if (!mask[a]) d[a] = 0.0f;
    if (!running_) endDrag();
    if (!running_ && isFinite(delta) && recordMove(caption, d)) return true;
    return transaction(caption, [&] { moveSelection(selection, delta, mask); });
}

bool Editor::recordMove(const std::string& caption, const Vector3& delta) {
    history.checkSettled(document.revision());
    if (!spare_ || selection.kind != SelectionKind::Objects || !spare_->canUseKnown(document, Reach::Selection, false))
        return false;
    // Only whole brushes, each still where the known selection says: anything else a move could
    // change (an entity's origin, a mesh, a patch) goes the ordinary way.
    const auto& places = spare_->selection.places();
    if (places.empty()) return false;
    for (const SelectionFlags::Place& place : places)
        if (place.kind != SelectionFlags::BrushFlag || place.entity >= document.entities.size() ||
            place.object >= document.entities[place.entity].brushes.size())
            return false;
    std::unique_ptr<HistoryStep> step = history.newStep();
    MoveStep& move = step->move;
    move.delta = delta;
    move.lockTexture = selection.settings.lockTexture;
    try {
        for (const SelectionFlags::Place& place : places) {
            move.brushes.emplace_back(place.entity, place.object);
            translateBrush(document.entities[place.entity].brushes[place.object], delta, move.lockTexture, move.record);
        }
    } catch (...) {
        // Some brushes moved and the record of them may be cut short: no step can undo that.
        history.clear();
        document.touch();
        throw;
    }
    if (!move.record.moved) {
        // The delta moved no coordinate: the ordinary comparison tells whether anything changed.
        move.apply(document, false);
        history.recycle(std::move(step));
        return false;
    }
    step->caption = caption;
    step->selectionBefore = spare_->selection;
    step->selectionAfter = spare_->selection;
    history.push(std::move(step));
    touchSettled(document, history);
    noteMarked();
    // The selection and every object's place stand: only the revision moved on.
    spare_->quickDiffed = true;
    spare_->noteKnown(document);
    return true;
}

void Editor::beginDrag(const std::string& caption, Reach reach) {
    if (open_) return;
    openRecording(caption, reach, Objects{});
    drag_ = true;
}

bool Editor::restoreStart(Recording& recording) {
    std::unique_ptr<HistoryStep> step = history.newStep();
    if (!recording.diff(document, *step, false, history)) {
        history.recycle(std::move(step));
        return false;
    }
    const bool sameSelection = step->selectionBefore == step->selectionAfter;
    const bool quick = recording.quickDiffed && sameSelection;
    if (quick) {
        // Only flagged objects changed, each in its place: they go back and take their flags again.
        step->applyContent(document, false);
        step->selectionBefore.raise(document);
    } else if (step->changesContent() || !sameSelection) {
        step->apply(document, false);
        // The restored objects are copies kept elsewhere: what was known of them is gone.
        recording.quick = false;
    }
    // The objects the moves made are finished with. Keeping them moves them, so the epochs are
    // read after that.
    history.recycleObjects(*step);
    if (quick) recording.reopened(document, *step);
    history.recycle(std::move(step));
    return true;
}

void Editor::dragTo(const std::function<void()>& edit) {
    if (!dragging()) {
        transaction(kLooseDragCaption, edit);
        return;
    }
    if (!restoreStart(*open_)) {
        // Nothing to go back to: finish this drag and start again from here.
        std::unique_ptr<Recording> recording = std::move(open_);
        const std::string caption = recording->caption;
        const Reach reach = recording->reach;
        commit(*recording);
        closeRecording(std::move(recording));
        beginDrag(caption, reach);
    }
    run(edit);
    document.touch();
    document.touchSelection();
}

void Editor::run(const std::function<void()>& edit) {
    running_ = true;
    try {
        edit();
    } catch (...) {
        // The edit stopped halfway: nothing sound to record, and no later edit may join it.
        running_ = false;
        open_.reset();
        drag_ = false;
        history.clear();
        document.touch();
        document.touchSelection();
        throw;
    }
    running_ = false;
}

bool Editor::endDrag() {
    if (!dragging()) return false;
    std::unique_ptr<Recording> recording = std::move(open_);
    drag_ = false;
    const bool changed = commit(*recording);
    closeRecording(std::move(recording));
    return changed;
}

void Editor::cancelDrag() {
    if (!dragging()) return;
    std::unique_ptr<Recording> recording = std::move(open_);
    drag_ = false;
    if (restoreStart(*recording)) {
        touchSettled(document, history);
        document.touchSelection();
        selection.recount();
        noteMarked();
    }
    closeRecording(std::move(recording));
}

bool Editor::applyStep(HistoryStep& step, bool toAfter) {
    if (!spare_ || !spare_->canUseKnown(document, Reach::Selection, false)) {
        step.apply(document, toAfter);
        return false;
    }
    // The flags are where the last transaction left them: only those and the flags of the
    // objects put in are lowered, instead of every flag of the map.
    spare_->selection.lower(document);
    step.applyContent(document, toAfter);
    step.lowerPutIn(document, toAfter);
    (toAfter ? step.selectionAfter : step.selectionBefore).raise(document);
    return true;
}

void Editor::settleStep(HistoryStep& step, bool toAfter) {
    const bool known = applyStep(step, toAfter);
    touchSettled(document, history);
    document.touchSelection();
    selection.recount();
    noteMarked();
    if (known) spare_->stepped(document, step, toAfter);
}

bool Editor::undo() {
    endDrag();
    if (!canUndo()) return false;
    history.checkSettled(document.revision());
    settleStep(*history.stepBack(), false);
    return true;
}

bool Editor::redo() {
    endDrag();
    if (!canRedo()) return false;
    history.checkSettled(document.revision());
    settleStep(*history.stepForward(), true);
    return true;
}

void Editor::clearHistory() {
    if (dragging()) cancelDrag();
    history.clear();
}
