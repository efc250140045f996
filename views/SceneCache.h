#pragma once
#include <cstdint>

struct ViewShared;

// A display list of one drawing of the document in a view, replayed while nothing that drawing
// shows has changed. What it shows is told by the document's revision numbers, the shared view
// generation (raised by every request to redraw all views, for edits that do not raise the
// revisions yet), the texture manager's generation and the drawing settings. The list is made
// only when the same drawing comes a second time in a row, so that a drag, which changes the
// document on every frame, never pays for making lists it will not use.
class SceneCache {
public:
    struct Key {
        uint64_t revision = 0, selectionRevision = 0, viewGeneration = 0, textureGeneration = 0;
        int style = 0, selectionKind = 0, workMode = 0;
        bool backFaces = false, meshTriangles = false, patchTriangles = false;
        float grid = 0.0f;
        bool operator==(const Key&) const = default;
    };
    static Key keyFor(const ViewShared& shared, int style);

    SceneCache() = default;
    SceneCache(const SceneCache&) = delete;
    SceneCache& operator=(const SceneCache&) = delete;

    // Runs draw (which must draw the whole document, nothing left out by the camera) or replays
    // the list made of it. The view's context must be current.
    template <typename Draw>
    void draw(const Key& key, Draw&& drawNow) {
        if (list_ != 0 && listKey_ == key) {
            replay();
            return;
        }
        const bool again = haveLast_ && lastKey_ == key;
        lastKey_ = key;
        haveLast_ = true;
        if (!again || !begin()) {
            drawNow();
            return;
        }
        drawNow();
        end(key);
    }
    // Deletes the list; the context must be current.
    void release();
    // Paints that replayed the list, for telling whether it was used.
    int replays() const { return replays_; }

private:
    bool begin();
    void end(const Key& key);
    void replay();

    unsigned list_ = 0;
    Key listKey_, lastKey_;
    bool haveLast_ = false;
    int replays_ = 0;
};
