#pragma once
#include <functional>

#include "app/toolpages/ToolPage.h"
#include "edit/MeshEdit.h"

class QComboBox;
class QLabel;
class QLineEdit;
class MapDocument;

// Controls of the mesh page (dialog 191).
enum MeshPageControl : int {
    kMeshPrimitive = 1197,
    kMeshField1 = 1212, kMeshField2 = 1215, kMeshField3 = 1213,
    kMeshLabel1 = 1217, kMeshLabel2 = 1218, kMeshLabel3 = 1219,
    kMeshPlace = 1035,
    kMeshExtrudeBorders = 1036,
    kMeshExtrudeEdges = 1226,
    kMeshUvEditor = 1037,
    kMeshShowTriangles = 1208, kMeshShowNames = 1209, kMeshShowBackFaces = 1210,
    kMeshSeparate = 1211,
    kMeshSplitEdges = 1216,
    kMeshMakeTriangle = 1220,
    kMeshInvert = 1222,
    kMeshFlipTriangles = 1224,
    kMeshFlipEdge = 1225,
    kMeshGetName = 1214, kMeshName = 1221, kMeshSetName = 1223,
    kMeshStatistics = 1229,
    kMeshClearLooseVertices = 1245,
};

// The one way the mesh page, its dialogs, the Mesh menu and the button bar change the document:
// runs edit as one undo step named caption, recounts the selection when it reports a change (a
// count above 0) and redraws. Returns the edit's count.
int applyMeshEdit(const ToolPageContext& context, const char* caption, const std::function<int(MapDocument&)>& edit);

// The operations behind the page's buttons, also called by the Mesh menu and the button bar. Each
// tells the user through the important message when the selection gives it nothing to do.
void meshInvertTriangles(const ToolPageContext& context);
void meshSeparateSelection(const ToolPageContext& context);
void meshSplitEdges(const ToolPageContext& context);
void meshFlipEdges(const ToolPageContext& context);
void meshFlipBetweenTriangles(const ToolPageContext& context);
void meshMakeTriangle(const ToolPageContext& context);
// The extrude dialog, then the extrusion of the selected triangles' borders or edges.
void meshExtrude(const ToolPageContext& context, ExtrudeMode mode, QWidget* dialogParent);
// The UV editor on the selected triangles when they all belong to one mesh with a loaded texture.
void meshUvEditor(const ToolPageContext& context, QWidget* dialogParent);
void meshBrushesToMeshes(const ToolPageContext& context);
void meshPatchesToMeshes(const ToolPageContext& context);

// The mesh page: primitives into the held region, the mesh operations, the display options, the
// selected mesh's name and statistics, and clearing the loose vertices.
class MeshPage : public ToolPage {
public:
    MeshPage(const ToolPageContext& context, QWidget* parent);

private:
    void choosePrimitive(int index);
    void place();
    void getName();
    void setName();
    void statistics();
    void clearLooseVertices();
    MapDocument* document() const;

    QComboBox* primitive_ = nullptr;
    QLineEdit* fields_[3] = {};
    QLabel* labels_[3] = {};
    QLineEdit* name_ = nullptr;
};
