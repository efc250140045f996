#pragma once
// Small documents, brushes and a reference-counting texture resolver for the brush tool and
// texture alignment tests.
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/BrushGeometry.h"
#include "core/MapDocument.h"
#include "core/TextureResolver.h"
#include "edit/Prompt.h"
#include "edit/Selection.h"
#include "tests/support/BoxBrush.h"

namespace fixtures {

// A plane through normal * distance, with three points spanning it.
inline PlaneDef plane(const Vector3& normal, float distance, const std::string& texture) {
    PlaneDef p;
    p.normal = normal;
    Vector3 a = std::fabs(normal.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Vector3 u = normalized(cross(normal, a)), v = cross(normal, u);
    p.p[0] = normal * distance;
    p.p[1] = p.p[0] + u * 16.0f;
    p.p[2] = p.p[0] + v * 16.0f;
    p.texture.textureName = texture;
    p.texture.texturePath = texture;
    return p;
}

// Axis-aligned box; the faces are -x, +x, -y, +y, -z, +z with textures "<texture>0" .. "<texture>5".
inline Brush box(const Vector3& min, const Vector3& max, const std::string& texture = "tex/wall") {
    Brush b = testsupport::boxBrush(min, max, texture);
    for (size_t i = 0; i < b.faces.size(); ++i)
        b.faces[i].texture.textureName = b.faces[i].texture.texturePath = texture + std::to_string(i);
    b.colour = {9.0f, 9.0f, 9.0f};  // no random brush colour looks like this
    b.projectTextures();
    return b;
}

// A flat 3 x 3 patch 16 units square at (x, 0, z), with s and t running 0 .. 1 over its grid.
inline Patch flatPatch(float x, float z = 0.0f) {
    Patch p;
    p.rows = p.columns = 3;
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) {
            PatchPoint pt;
            pt.setPosition({x + 8.0f * k, 8.0f * r, z});
            pt.s = 0.5f * k;
            pt.t = 0.5f * r;
            p.points.push_back(pt);
        }
    return p;
}

inline MapDocument worldWith(const std::vector<Brush>& brushes) {
    MapDocument doc;
    Entity world;
    world.setKey("classname", "worldspawn");
    for (const Brush& b : brushes) world.addBrush(b);
    doc.appendEntity(world);
    return doc;
}

// Volume of a convex brush from its faces (divergence theorem).
inline float volume(const Brush& b) {
    float sum = 0.0f;
    for (const Face& f : b.faces) sum += f.area() * f.planeDistance() / 3.0f;
    return sum;
}
inline float totalVolume(const std::vector<Brush>& brushes) {
    float sum = 0.0f;
    for (const Brush& b : brushes) sum += volume(b);
    return sum;
}

inline bool hasFaceOnPlane(const Brush& b, const Vector3& normal, float distance, float tolerance = 0.01f) {
    for (const Face& f : b.faces)
        if (length(f.normal - normal) < tolerance && std::fabs(f.planeDistance() - distance) < tolerance) return true;
    return false;
}

// Hands out one slot per path and counts references, so a test can see that every slot a tool
// loads is released again when the face goes away. Paths starting with "missing" do not load;
// "<name>@WxH" loads as a W x H texture, anything else as 128 x 32.
class CountingResolver final : public TextureResolver {
public:
    CountingResolver() { setTextureResolver(this); }
    ~CountingResolver() override { setTextureResolver(nullptr); }

    std::string pathFor(const std::string& name) override { return name; }
    int load(const std::string& path) override {
        if (path.empty() || path.rfind("missing", 0) == 0) return -1;
        auto [it, added] = slots.try_emplace(path, static_cast<int>(paths.size()));
        if (added) {
            paths.push_back(path);
            refs.push_back(0);
        }
        ++refs[static_cast<size_t>(it->second)];
        return it->second;
    }
    void release(int slot) override {
        if (slot < 0) return;
        if (static_cast<size_t>(slot) >= refs.size() || refs[static_cast<size_t>(slot)] == 0) {
            ++badReleases;
            return;
        }
        --refs[static_cast<size_t>(slot)];
    }
    bool size(int slot, int& width, int& height) const override {
        if (slot < 0 || static_cast<size_t>(slot) >= paths.size()) return false;
        const std::string& p = paths[static_cast<size_t>(slot)];
        size_t at = p.find('@');
        width = 128;
        height = 32;
        if (at != std::string::npos) std::sscanf(p.c_str() + at + 1, "%dx%d", &width, &height);
        return true;
    }

    int live() const {
        int n = 0;
        for (int r : refs) n += r;
        return n;
    }
    int slotOf(const std::string& path) const {
        auto it = slots.find(path);
        return it == slots.end() ? -1 : it->second;
    }
    int badReleases = 0;

private:
    std::map<std::string, int> slots;
    std::vector<std::string> paths;
    std::vector<int> refs;
};

// Faces of the document that hold a slot; with CountingResolver this must equal live().
inline int facesHoldingSlots(const MapDocument& doc) {
    int n = 0;
    for (const Entity& e : doc.entities)
        for (const Brush& b : e.brushes)
            for (const Face& f : b.faces) n += f.textureSlot >= 0 ? 1 : 0;
    return n;
}

inline void loadAll(MapDocument& doc) {
    for (Entity& e : doc.entities)
        for (Brush& b : e.brushes)
            for (Face& f : b.faces) {
                f.textureSlot = textureResolver().load(f.texture.texturePath);
                f.projectTexture();
            }
}

// Answers from a script and records everything shown.
class ScriptedPrompt final : public Prompt {
public:
    struct Shown {
        std::string text, caption;
        Icon icon;
    };
    std::vector<Shown> messages;
    std::vector<std::string> questions;
    std::deque<bool> answers;  // Yes / No, in order; No when empty
    std::optional<std::string> choice;
    std::string choiceLabel;
    std::vector<std::string> choiceList;
    size_t choicePreselected = 0;
    int dialogs = 0;
    std::vector<KeyValue> dialogStartKeys;
    std::vector<KeyValue> dialogKeys;  // the keys the dialog hands back on OK
    bool dialogOk = true;

    void message(const std::string& text, const std::string& caption, Icon icon) override {
        messages.push_back({text, caption, icon});
    }
    bool askYesNo(const std::string& text, const std::string&) override {
        questions.push_back(text);
        if (answers.empty()) return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<std::string> choose(const std::string& label, const std::vector<std::string>& choices,
                                      size_t preselected) override {
        choiceLabel = label;
        choiceList = choices;
        choicePreselected = preselected;
        return choice;
    }
    bool editNewBrushEntity(Entity& keys) override {
        ++dialogs;
        dialogStartKeys = keys.keys;
        if (dialogOk) keys.keys = dialogKeys;
        return dialogOk;
    }
};

// A document in the world entity of which the first `selected` brushes are selected, with its
// textures loaded through a counting resolver.
struct Scene {
    CountingResolver resolver;
    MapDocument doc;
    Selection selection{doc};
    ScriptedPrompt prompt;

    explicit Scene(const std::vector<Brush>& brushes, size_t selected = 1) : doc(worldWith(brushes)) {
        loadAll(doc);
        for (size_t i = 0; i < selected && i < world().size(); ++i) world()[i].selected = 1;
        selection.recount();
    }
    std::vector<Brush>& world() { return doc.world().brushes; }
    // Every slot held by a face is loaded once, and nothing was released twice.
    bool slotsBalanced() const { return resolver.live() == facesHoldingSlots(doc) && resolver.badReleases == 0; }
    const Brush* findByTexture(const std::string& name) const {
        for (const Entity& e : doc.entities)
            for (const Brush& b : e.brushes)
                if (!b.faces.empty() && b.faces[0].texture.textureName == name) return &b;
        return nullptr;
    }
};

}  // namespace fixtures
