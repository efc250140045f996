// The Mesh menu: the mesh page's operations on the selection, from the menu bar.
#include "app/CommandTable.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "app/ToolBarHost.h"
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
}
