/*
 * Formats the face count, the shader of each face and the size of a brush, and shows them in a
 * modal box.
 */
#include "app/dialogs/BrushInfoDialog.h"

#include "app/dialogs/DialogControls.h"
#include "app/dialogs/ObjectQueries.h"

std::string brushInfoText(const Brush& brush) {
    std::string faces;
    for (size_t i = 0; i < brush.faces.size(); ++i)
        faces += formatText("   Face %d: shader: %s\r\n", static_cast<int>(i), brush.faces[i].texture.textureName.c_str());
    Vector3 size = boxSize(brush.bounds);
    // Each face line brings its own line break, so a brush without faces gives "Num face: 0"
    // followed directly by the size line.
    return formatText("Num face: %d\r\n%sBuyukluk: %5.2f %5.2f %5.2f", static_cast<int>(brush.faces.size()),
                      faces.c_str(), size.x, size.y, size.z);
}

void RunBrushInfoDialog(QWidget* parent, const MapDocument& document) {
    const Brush* brush = firstSelected(document, &Entity::brushes);
    if (!brush) return;
    InfoTextDialog dialog(kBrushInfoDialog, "Brush Edit", brushInfoText(*brush), parent);
    dialog.exec();
}
