// Keys of the selected entities, for the entity dialog.
#include "edit/Selection.h"

namespace {

// Adds to what the destination already holds; both callers clear it first so that old keys do not
// survive.
void copyKeys(const Entity& source, Entity& destination) {
    for (const KeyValue& kv : source.keys) destination.setKey(kv.key, kv.value);
}

}  // namespace

// Each owner taken clears the destination first, so the last one in document order supplies the
// keys and pointEntity. An entity is taken once for its own flag and once per selected brush:
// selected with two selected brushes, it adds 3 to the count. With nothing taken, both outputs
// stay as passed in.
int Selection::gatherKeys(Entity& destination, bool& pointEntity) const {
    int count = 0;
    auto take = [&](const Entity& owner) {
        ++count;
        destination.clearKeys();
        for (const KeyValue& kv : owner.keys)
            if (kv.key != "origin") destination.setKey(kv.key, kv.value);
        pointEntity = owner.brushes.empty();
    };
    for (size_t i = 1; i < document.entities.size(); ++i) {
        const Entity& e = document.entities[i];
        if (e.selected) take(e);
        for (const Brush& b : e.brushes)
            if (b.selected) take(e);
    }
    return count;
}

void Selection::applyKeys(const Entity& source) {
    for (size_t i = 1; i < document.entities.size(); ++i) {
        Entity& e = document.entities[i];
        if (!e.selected) continue;
        // Saved before clearKeys wipes it, since the source may carry an origin of its own.
        std::string origin;
        const bool hadOrigin = e.getKey("origin", &origin);
        e.clearKeys();
        copyKeys(source, e);
        // An entity without a place does not get one from the template.
        if (hadOrigin) e.setKey("origin", origin);
        else e.removeKey("origin");
    }
}

void Selection::applyKeysToOwner(const Entity& source) {
    Entity* owner = nullptr;
    for (size_t i = 1; i < document.entities.size(); ++i)
        if (document.entities[i].hasSelectedObject()) owner = &document.entities[i];
    if (!owner) return;
    owner->clearKeys();
    copyKeys(source, *owner);
}

// An entity counts once however many of its objects are selected, so found is the sole match when
// count is 1.
std::string Selection::className() const {
    const Entity* found = nullptr;
    int count = 0;
    for (size_t i = 1; i < document.entities.size(); ++i) {
        const Entity& e = document.entities[i];
        if (e.selected || e.hasSelectedObject()) {
            found = &e;
            ++count;
        }
    }
    if (count == 0) return "<yok>";
    if (count > 1) return "<birden fazla>";
    return found->className();
}
