/*
 * Formats the figures of the first selected patch and shows them in the plain information dialog,
 * which needs no further controls here.
 */
#include "app/dialogs/PatchInfoDialog.h"

#include "app/dialogs/DialogControls.h"
#include "app/dialogs/ObjectQueries.h"

std::string patchInfoText(const Patch& patch) {
    Vector3 size = boxSize(patch.bounds);
    // The triangle and vertex counts come from the patch's mesh, while rows and columns are those
    // of the patch itself.
    return formatText("Shader: %s\r\nNum tris: %d\r\nNum Verts: %d\r\nSatir x Sutun: %dx%d\r\nBuyukluk: %5.2f %5.2f %5.2f",
                      patch.textureName.c_str(), static_cast<int>(patch.mesh.triangles.size()),
                      static_cast<int>(patch.mesh.vertices.size()), patch.rows, patch.columns, size.x, size.y,
                      size.z);
}

void RunPatchInfoDialog(QWidget* parent, const MapDocument& document) {
    const Patch* patch = firstSelected(document, &Entity::patches);
    if (!patch) return;
    InfoTextDialog dialog(kPatchInfoDialog, "Patch Edit", patchInfoText(*patch), parent);
    dialog.exec();
}
