// "Nesne olustur": the shape builder places its brushes into the world entity, each face with
// the current texture projected by the current texture orientation.
#include "app/ShapeCommands.h"

#include <algorithm>

#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/Log.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/dialogs/ShapeBuilderDialog.h"
#include "edit/BrushTools.h"
#include "views/OrthoView.h"

namespace {

// The cube the cylinder, cone and stairs fill: x and y from the XY view's centre, z from the XZ
// view's, half a grid tick on each side of it.
void placementCube(const Shell& shell, Vector3& boxMin, Vector3& boxMax) {
    const Options& options = shell.globals.options;
    const float half = static_cast<float>(options.gridspertick) * options.smallgrid / 2;
    Vector3 centre{};
    if (shell.viewXY()) centre.x = shell.viewXY()->camera.centre.x, centre.y = shell.viewXY()->camera.centre.y;
    if (shell.viewXZ()) centre.z = shell.viewXZ()->camera.centre.z;
    boxMin = centre - Vector3{half, half, half};
    boxMax = centre + Vector3{half, half, half};
}

void placeBrushes(Shell& shell, std::vector<Brush>&& brushes) {
    MapDocument& document = shell.globals.document;
    if (document.entities.empty()) return;
    const ToolContext& tools = shell.state.view.tools;
    const int orientation = std::clamp(tools.state.textureOrientation, 0, 2);
    const Vector3 viewDirection = tools.viewDirection();
    for (Brush& brush : brushes) {
        for (Face& face : brush.faces) {
            face.texture.projectionNormal = face.normal;
            face.projectTexture();
            face.orient(orientation, viewDirection);
            face.projectTexture();
        }
        resolveFaceTextures(brush);
        brush.colour = randomBrushColour();
        brush.selected = 0;
        document.world().addBrush(brush);
    }
}

int runShapeBuilder(Shell& shell) {
    ShapeBuilderHooks hooks;
    placementCube(shell, hooks.boxMin, hooks.boxMax);
    hooks.texture = shell.state.tools().currentTexture;
    hooks.place = [&shell](std::vector<Brush>&& brushes) {
        shell.globals.editor.transaction("Sekil", [&] { placeBrushes(shell, std::move(brushes)); });
    };
    hooks.log = [](const std::string& line) { WriteLog("%s", line.c_str()); };
    const int placed = RunShapeBuilderDialog(shell.dialogParent(), shell.platform, std::move(hooks));
    if (placed) shell.RefreshViewsAndStatus();
    return placed;
}

}  // namespace

void installShapeCommands(CommandTable& commands, DialogTable& dialogs) {
    dialogs.add(kShapeBuilderDialog, runShapeBuilder);
    commands.add(kCmdShapeBuilder, [](Shell& s) { s.RunDialog(kShapeBuilderDialog); });
}
