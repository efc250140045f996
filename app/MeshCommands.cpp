// The Mesh menu (the mesh page's operations on the selection) and the terrain painter.
#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/ToolBarHost.h"
#include "app/dialogs/TerrainDialog.h"
#include "app/toolpages/MeshPage.h"

void installMeshCommands(CommandTable& table) {
    table.add(kCmdMeshTurnEdge, [](Shell& s) { meshFlipEdges(toolPageContext(s)); });
    table.add(kCmdMeshSeparate, [](Shell& s) { meshSeparateSelection(toolPageContext(s)); });
    table.add(kCmdMeshFlip, [](Shell& s) { meshInvertTriangles(toolPageContext(s)); });
    // Edges are pulled out in the edge selection kind, the selected triangles' borders otherwise.
    table.add(kCmdMeshExtrude, [](Shell& s) {
        const ExtrudeMode mode = s.state.view.selectionKind == kSelectEdges ? ExtrudeMode::Edges : ExtrudeMode::TriangleBorders;
        meshExtrude(toolPageContext(s), mode, s.dialogParent());
    });
    table.add(kCmdMeshMakeTriangle, [](Shell& s) { meshMakeTriangle(toolPageContext(s)); });
    // The terrain painter fills the clipboard; Ctrl+V puts its mesh into the map.
    table.add(kCmdTerrainEditor, [](Shell& s) {
        s.RunDialog(kTerrainDialog, [&s] {
            TerrainPainterHooks hooks;
            hooks.clipboard = &s.globals.clipboard;
            hooks.platform = &s.platform;
            hooks.texture = s.state.tools().currentTexture;
            hooks.warn = [&s](const std::string& text) { s.ShowImportantMessage(text); };
            return RunTerrainPainter(s.dialogParent(), std::move(hooks));
        });
    });
}
