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
const void* identityOf(const Brush& b) { return b.faces.empty() ? nullptr : b.faces.data(); }
const void* identityOf(const Patch& p) { return p.points.empty() ? nullptr : p.points.data(); }
const void* identityOf(const Mesh& m) {
    if (!m.vertices.empty()) return m.vertices.data();
    return m.triangles.empty() ? nullptr : m.triangles.data();
}

// Which objects of each list carry a flag of their own or of their parts, read from the
// captured places instead of walking every part of the map once more.
struct Flagged {
    std::vector<uint8_t> brushes, meshes, patches, entities;  // world's objects; entities

    Flagged(const MapDocument& document, const SelectionFlags& flags) {
        entities.assign(document.entities.size(), 0);
        if (!document.entities.empty()) {
            const Entity& world = document.entities.front();
            brushes.assign(world.brushes.size(), 0);
            meshes.assign(world.meshes.size(), 0);
            patches.assign(world.patches.size(), 0);
        }
        auto mark = [](std::vector<uint8_t>& list, uint32_t i) {
            if (i < list.size()) list[i] = 1;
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
template <typename T, typename Identity>
struct ListRecord {
    uint32_t size = 0;
    std::vector<Identity> identity;              // every slot (empty when every slot is copied)
    std::vector<std::pair<uint32_t, T>> copies;  // ascending slots

    template <typename Covered>
    void capture(const std::vector<T>& list, bool whole, Covered covered, uint32_t first = 0) {
        size = static_cast<uint32_t>(list.size());
        if (!whole) identity.resize(list.size());
        for (uint32_t i = first; i < list.size(); ++i) {
            const T& object = list[i];
            if (!whole) identity[i] = identityOf(object);
            if (whole || covered(i, object) || identity[i] == Identity{}) {
                // Copies hold content only: the selection is recorded on its own.
                copies.emplace_back(i, object);
                SelectionFlags::clear(copies.back().second);
            }
        }
    }

    T* copyAt(uint32_t i) {
        auto it = std::lower_bound(copies.begin(), copies.end(), i,
                                   [](const auto& slot, uint32_t index) { return slot.first < index; });
        return it != copies.end() && it->first == i ? &it->second : nullptr;
    }

    // The slots that differ now, holding their earlier objects; false when an object outside the
    // copies was changed in place of being moved (its earlier contents are gone). `consume`
    // moves the copies into the change instead of copying them (the record is finished with).
    bool diff(const std::vector<T>& list, ListChange<T>& change, bool consume, uint32_t first = 0) {
        change = {};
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
        for (uint32_t i = first; i < longer; ++i) {
            T* copy = i < size ? copyAt(i) : nullptr;
            if (i < shorter && (copy ? *copy == list[i] : identityOf(list[i]) == identity[i])) continue;
            change.indices.push_back(i);
            if (i >= size) continue;
            if (copy) {
                change.held.push_back(consume ? std::move(*copy) : *copy);
            } else if (const T* old = moved(i)) {
                change.held.push_back(*old);
            } else {
                return false;
            }
        }
        return true;
    }
};
}  // namespace

struct Editor::Recording {
    std::string caption;
    Reach reach = Reach::Selection;
    SelectionFlags selection;
    ListRecord<Brush, const void*> brushes;
    ListRecord<Mesh, const void*> meshes;
    ListRecord<Patch, const void*> patches;
    ListRecord<Entity, EntityIdentity> entities;  // slots 1 on
    std::vector<KeyValue> worldKeys;
    Mesh loose;

    Recording(const MapDocument& document, std::string name, Reach how, const Editor::Objects& also)
        : caption(std::move(name)), reach(how), selection(SelectionFlags::capture(document)) {
        const bool whole = reach == Reach::Document;
        auto named = [&also](const void* object) { return std::find(also.begin(), also.end(), object) != also.end(); };
        const Flagged flagged(document, selection);
        auto coveredIn = [&](const std::vector<uint8_t>& flags) {
            return [&named, &also, &flags](uint32_t i, const auto& object) {
                if (i < flags.size() && flags[i]) return true;
                if (also.empty()) return false;
                if constexpr (std::is_same_v<std::decay_t<decltype(object)>, Entity>) {
                    auto any = [&](const auto& list) {
                        return std::any_of(list.begin(), list.end(), [&](const auto& o) { return named(&o); });
                    };
                    return named(&object) || any(object.brushes) || any(object.meshes) || any(object.patches);
                } else {
                    return named(&object);
                }
            };
        };
        if (!document.entities.empty()) {
            const Entity& world = document.entities.front();
            // A selected world counts whole.
            const bool all = whole || world.selected;
            brushes.capture(world.brushes, all, coveredIn(flagged.brushes));
            meshes.capture(world.meshes, all, coveredIn(flagged.meshes));
            patches.capture(world.patches, all, coveredIn(flagged.patches));
            worldKeys = world.keys;
        }
        entities.capture(document.entities, whole, coveredIn(flagged.entities), 1);
        loose = document.looseVertices;
        for (MeshVertex& v : loose.vertices) v.selected = 0;
    }

    // False when the edit reached objects its reach does not cover. The document's flags are
    // cleared while it compares, so a change of selection alone is no change.
    bool diff(MapDocument& document, HistoryStep& step, bool consume) {
        step.caption = caption;
        step.selectionBefore = selection;
        step.selectionAfter = SelectionFlags::take(document);
        const bool ok = compare(document, step, consume);
        step.selectionAfter.raise(document);
        return ok;
    }

    bool compare(const MapDocument& document, HistoryStep& step, bool consume) {
        if (document.entities.empty()) return false;
        const Entity& world = document.entities.front();
        if (!brushes.diff(world.brushes, step.worldBrushes, consume) ||
            !meshes.diff(world.meshes, step.worldMeshes, consume) ||
            !patches.diff(world.patches, step.worldPatches, consume) ||
            !entities.diff(document.entities, step.entities, consume, 1))
            return false;
        if (!(world.keys == worldKeys)) {
            step.worldKeysBefore = worldKeys;
            step.worldKeysAfter = world.keys;
        }
        if (!(document.looseVertices == loose)) {
            step.looseBefore = loose;
            step.looseAfter = document.looseVertices;
        }
        return true;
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

bool Editor::transaction(const std::string& caption, const std::function<void()>& edit, Reach reach,
                         const Objects& also) {
    // Inside a running edit (a drag's move included) the edit joins it.
    if (running_) {
        edit();
        return false;
    }
    // A drag whose release never came ends here.
    endDrag();
    history.checkSettled(document.revision());
    open_ = std::make_unique<Recording>(document, caption, reach, also);
    drag_ = false;
    run(edit);
    std::unique_ptr<Recording> recording = std::move(open_);
    return commit(*recording);
}

bool Editor::commit(Recording& recording) {
    HistoryStep step;
    if (!recording.diff(document, step, true)) {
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
    if (!(step.selectionBefore == step.selectionAfter)) document.touchSelection();
    if (!step.changesContent()) return false;
    history.push(std::move(step));
    touchSettled(document, history);
    return true;
}

void Editor::beginDrag(const std::string& caption, Reach reach) {
    if (open_) return;
    history.checkSettled(document.revision());
    open_ = std::make_unique<Recording>(document, caption, reach, Objects{});
    drag_ = true;
}

bool Editor::restoreStart(Recording& recording) {
    HistoryStep step;
    if (!recording.diff(document, step, false)) return false;
    if (step.changesContent() || !(step.selectionBefore == step.selectionAfter)) step.apply(document, false);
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
    return commit(*recording);
}

void Editor::cancelDrag() {
    if (!dragging()) return;
    std::unique_ptr<Recording> recording = std::move(open_);
    drag_ = false;
    if (restoreStart(*recording)) {
        touchSettled(document, history);
        document.touchSelection();
        selection.recount();
    }
}

bool Editor::undo() {
    endDrag();
    if (!canUndo()) return false;
    history.checkSettled(document.revision());
    history.stepBack()->apply(document, false);
    touchSettled(document, history);
    document.touchSelection();
    selection.recount();
    return true;
}

bool Editor::redo() {
    endDrag();
    if (!canRedo()) return false;
    history.checkSettled(document.revision());
    history.stepForward()->apply(document, true);
    touchSettled(document, history);
    document.touchSelection();
    selection.recount();
    return true;
}

void Editor::clearHistory() {
    if (dragging()) cancelDrag();
    history.clear();
}
