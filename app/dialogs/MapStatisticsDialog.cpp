/*
 * Shows a document's object counts and the use count of each texture slot. Two free functions make
 * the texts, and the dialog's constructor puts them into a read-only text and a list. The numbers
 * are taken once at construction, so an open dialog does not follow later changes.
 */
#include "app/dialogs/MapStatisticsDialog.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/dialogs/DialogControls.h"
#include "resources/TexMgr.h"

// The casts are needed because "%d" expects an int and variable arguments are not converted to fit
// the format.
std::string mapStatisticsText(const MapStatistics& s, int distinctTextures) {
    return formatText("%d brush - %d yuz\r\n%d entity\r\n%d mesh - %d ucgen\r\n%d patch\r\n%d degisik desen\r\n",
                      static_cast<int>(s.brushes), static_cast<int>(s.faces), static_cast<int>(s.entities),
                      static_cast<int>(s.meshes), static_cast<int>(s.triangles), static_cast<int>(s.patches),
                      distinctTextures);
}

std::vector<std::string> textureUseLines(const TexMgr& textures) {
    std::vector<std::string> lines;
    for (int slot = 0; slot < TexMgr::kSlotLimit; ++slot) {
        int uses = textures.refCount(slot);
        const std::string* path = textures.path(slot);
        // A slot is skipped when its count is -1 or it has no path. A count of 0 is still listed,
        // as "path: 0".
        if (uses != -1 && path) lines.push_back(formatText("%s: %d", path->c_str(), uses));
    }
    return lines;
}

MapStatisticsDialog::MapStatisticsDialog(const MapDocument& document, const TexMgr& textures, QWidget* parent)
    : QDialog(parent) {
    nameDialog(this, kMapStatisticsDialog, "Harita Ozellikleri");
    useCourierFont(this);
    auto* text = makeControl<QPlainTextEdit>(kStatisticsText, this);
    text->setReadOnly(true);
    // The texture manager's dump also writes the use list to the log.
    text->setPlainText(displayLines(mapStatisticsText(document.statistics(), textures.dump())));
    // Fixed room for the five lines of counts and one more, plus 12 pixels; the list below takes
    // the remaining height.
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 6 + 12);
    auto* list = makeControl<QListWidget>(kTextureUseList, this);
    for (const std::string& line : textureUseLines(textures)) list->addItem(toQt(line));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(list, 1);
    layout->addWidget(makeCloseButton(this, "Kapat"));
    resize(420, 360);
}

void RunMapStatisticsDialog(QWidget* parent, const MapDocument& document, const TexMgr& textures) {
    MapStatisticsDialog dialog(document, textures, parent);
    dialog.exec();
}
