/*
 * Builds the context menu of the orthographic views and turns the chosen item into a number. Each
 * item carries its number as action data, which runViewContextMenu reads back; mainMenuCommandFor
 * then translates the editing items.
 */
#include "views/ViewContextMenu.h"

#include <QAction>
#include <QMenu>
#include <QPoint>

#include "resources/EntDefs.h"
#include "views/ViewShared.h"

namespace {

// Main-menu commands of copy, paste and object properties.
constexpr int kMainCopy = 40036;
constexpr int kMainPaste = 40038;
constexpr int kMainObjectProperties = 40056;

void addItem(QMenu& menu, const char* caption, int number) {
    QAction* action = menu.addAction(QString::fromUtf8(caption));
    action->setData(number);
}

}  // namespace

void fillViewContextMenu(QMenu& menu, const EntDefs* definitions) {
    QMenu* entities = menu.addMenu(QStringLiteral("Entity Koy"));
    addItem(*entities, "WorldSpawn", kViewMenuWorldSpawn);
    entities->addSeparator();
    if (definitions != nullptr) {
        // Starting at 1 keeps 0 free to mean that nothing was chosen. Other kinds are skipped
        // without renumbering: if class 2 is not a point entity, the items carry 1, 3 and so on.
        for (size_t i = 1; i < definitions->classes.size(); ++i) {
            const EntClass& c = definitions->classes[i];
            if (c.kind == "classentity") addItem(*entities, c.name.c_str(), static_cast<int>(i));
        }
    }
    addItem(menu, "Copy", kViewMenuCopy);
    addItem(menu, "Paste", kViewMenuPaste);
    addItem(menu, "Secili Obje Ozellikleri...", kViewMenuObjectProperties);
}

int runViewContextMenu(const ViewShared& shared, QMenu& menu, const QPoint& screen) {
    if (shared.runContextMenu) return shared.runContextMenu(menu, screen.x(), screen.y());
    const QAction* chosen = menu.exec(screen);
    // Closing the menu without a choice gives a null action.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

int mainMenuCommandFor(int viewMenuCommand) {
    switch (viewMenuCommand) {
        case kViewMenuCopy: return kMainCopy;
        case kViewMenuPaste: return kMainPaste;
        case kViewMenuObjectProperties: return kMainObjectProperties;
        // Class indices and the WorldSpawn item end here, so a caller can tell them from the
        // editing commands.
        default: return 0;
    }
}
