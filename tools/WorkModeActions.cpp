/*
 * Turns a click in the perspective view or a finished region into the current work mode's action
 * on the document. PickAction and CommitRegion switch on the work mode, run the action, and call
 * ShowSelectionBounds before the refresh, so that the refresh sees the region as the action left
 * it. Texture, entity, brush and cut changes made from them go through ToolContext::edit and so
 * become undo steps when there is an editor. addPointEntity appends to the document directly,
 * without an edit of its own.
 */
#include "tools/WorkModeActions.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/BrushGeometry.h"
#include "edit/BrushTools.h"
#include "edit/Clip.h"
#include "edit/TextureAlign.h"
#include "resources/EntDefs.h"
#include "tools/Region.h"
#include "tools/ToolContext.h"

namespace {

// A box thinner than this on an axis has no volume to build a brush from.
constexpr float kMinBoxExtent = 0.01f;

// The order matters, since each index counts in the list the previous one picks out. The sign is
// tested before the cast because -1 as size_t would become a huge number.
bool faceHit(const MapDocument& document, const PickResult& pick) {
    if (pick.owner < 0 || static_cast<size_t>(pick.owner) >= document.entities.size()) return false;
    const Entity& owner = document.entities[pick.owner];
    if (pick.brush < 0 || static_cast<size_t>(pick.brush) >= owner.brushes.size()) return false;
    return pick.face >= 0 && static_cast<size_t>(pick.face) < owner.brushes[pick.brush].faces.size();
}

void textureClick(ToolContext& tools, const Vector3& origin, const Vector3& direction, const Modifiers& keys) {
    Selection& selection = *tools.selection;
    ToolState& s = tools.state;
    const PickResult pick = pickRay(selection.document, origin, direction, kPickAll, selection.classBox);
    // Values out of range go to the nearest end: 7 acts as 5 and -1 as 0.
    const TextureOp op = static_cast<TextureOp>(std::clamp(s.textureOp, 0, 5));
    const bool onFace = faceHit(selection.document, pick);
    // This comes before the click is applied, so the operation works with what the panel shows
    // now. A click that misses every face leaves the current texture as it was.
    if (op == TextureOp::ApplyParameters && onFace && tools.hooks.readTexturePanel)
        tools.hooks.readTexturePanel(s.currentTexture);
    TextureClick click;
    click.op = op;
    click.orientation = static_cast<TextureOrientation>(std::clamp(s.textureOrientation, 0, 2));
    click.viewDirection = tools.viewDirection();
    click.modifiers = keys;
    // The clicked object changes whether it is selected or not.
    std::vector<const void*> clicked;
    if (pick.owner >= 0 && static_cast<size_t>(pick.owner) < selection.document.entities.size()) {
        const Entity& owner = selection.document.entities[static_cast<size_t>(pick.owner)];
        // An index outside its list adds nothing. The pointers lead into the document's own lists,
        // so they hold only until one of those lists reallocates.
        auto add = [&clicked](const auto& list, int i) {
            if (i >= 0 && static_cast<size_t>(i) < list.size()) clicked.push_back(&list[static_cast<size_t>(i)]);
        };
        add(owner.brushes, pick.brush);
        add(owner.meshes, pick.mesh);
        add(owner.patches, pick.patch);
    }
    tools.edit("Doku", [&] { textureModeClick(selection, pick, s.currentTexture, click); }, clicked);
    // Has to follow the edit, so that the panel shows the current texture as the click left it.
    if ((op == TextureOp::PickTexture || op == TextureOp::PickParameters) && onFace && tools.hooks.texturePanelChanged)
        tools.hooks.texturePanelChanged();
}

void placeEntityFromDialog(ToolContext& tools) {
    if (!tools.hooks.newPointEntityDialog) return;
    Entity* keys = tools.hooks.newPointEntityDialog();
    if (keys == nullptr) return;
    // The origin is the corner where the drag started and replaces one set in the dialog. A
    // cancelled dialog has already returned above, so it leaves no undo step.
    keys->setOrigin(tools.state.regionAnchor);
    tools.edit("Entity yerlestirme", [&] { tools.selection->document.appendEntity(*keys); });
}

}  // namespace

void PickAction(ToolContext& tools, const Vector3& origin, const Vector3& direction, const Modifiers& keys) {
    if (tools.selection == nullptr) return;
    switch (tools.state.workMode) {
        case kWorkModify:
            clickSelect(*tools.selection, origin, direction, keys);
            tools.refreshClassField();
            break;
        case kWorkApplyTexture: textureClick(tools, origin, direction, keys); break;
        default: break;  // placing and cutting ignore clicks in the perspective view
    }
    // A click in the perspective view belongs to no depth axis, so a fixed letter is passed.
    ShowSelectionBounds(tools, 'X');
    tools.refreshViewsAndStatus();
}

void CommitRegion(ToolContext& tools, char depthAxis, const Modifiers& keys) {
    if (tools.selection == nullptr) return;
    ToolState& s = tools.state;
    // Callers must pass 'X', 'Y' or 'Z': the -1 for other letters would go on unchanged to the
    // selection and the cut.
    const int depth = depthAxisIndex(depthAxis);
    switch (s.workMode) {
        case kWorkModify:
            rectangleSelect(*tools.selection, s.regionAnchor, s.regionCorner, depth, keys);
            tools.refreshClassField();
            break;
        case kWorkPlaceEntity: placeEntityFromDialog(tools); break;
        // The result is dropped: a region too thin for a brush adds nothing, and the bounds and
        // refresh below still run.
        case kWorkPlaceBrush: PlaceBoxBrush(tools, s.regionAnchor, s.regionCorner, s.currentTexture); break;
        case kWorkCut:
            if (tools.prompt != nullptr)
                tools.edit("Kesme", [&] {
                    clipSelection(*tools.selection, s.regionAnchor, s.regionCorner, depth,
                                  static_cast<CutSide>(s.cutSide), *tools.prompt);
                });
            break;
        default: break;
    }
    ShowSelectionBounds(tools, depthAxis);
    tools.refreshViewsAndStatus();
}

bool PlaceBoxBrush(ToolContext& tools, const Vector3& a, const Vector3& b, const TextureInfo& texture) {
    if (tools.selection == nullptr || tools.selection->document.entities.empty()) return false;
    // The corners may come in any order: (64, 0, 0) and (0, 32, 16) give the minimum (0, 0, 0) and
    // the maximum (64, 32, 16).
    const Vector3 mn{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
    const Vector3 mx{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
    // A box of 64 by 64 by 0 is refused here, before an undo step exists. The negated comparison
    // also refuses NaN extents, which a plain "less than" would let through.
    for (int axis = 0; axis < 3; ++axis)
        if (!(mx[axis] - mn[axis] >= kMinBoxExtent)) return false;

    const TextureInfo& t = texture;
    const std::vector<PlaneDef> planes = boxPlanes(mn, mx, t);
    Brush brush;
    buildBrush(brush, planes);
    const int orientation = std::clamp(tools.state.textureOrientation, 0, 2);
    const Vector3 viewDirection = tools.viewDirection();
    for (Face& face : brush.faces) {
        // The texture has to be assigned first, as that overwrites the whole projection. The face
        // is then projected along its own normal, oriented, and projected again so that its
        // coordinates follow what the orientation changed.
        face.texture = t;
        face.texture.projectionNormal = face.normal;
        face.projectTexture();
        face.orient(orientation, viewDirection);
        face.projectTexture();
    }
    resolveFaceTextures(brush);
    brush.colour = randomBrushColour();  // a new brush is neither selected nor marked
    // The brush is complete by now, so the undo step covers just adding it.
    tools.edit("Brush yerlestirme", [&] { tools.selection->document.world().addBrush(brush); });
    return true;
}

bool addPointEntity(MapDocument& document, const EntDefs* definitions, const Vector3& origin,
                    const std::string& className) {
    // Without definitions the entity gets only its class name and origin.
    Entity entity;
    entity.setKey("classname", className);
    if (definitions != nullptr) definitions->applyClass(className, entity);
    // After the defaults: a class that declares an "origin" variable would otherwise empty it.
    entity.setOrigin(origin);
    return document.appendEntity(entity);
}
