#pragma once

class EntDefs;
class QMenu;
class QPoint;
struct ViewShared;

// Items of the orthographic views' context menu.
enum ViewMenuCommand : int {
    kViewMenuWorldSpawn = 40190,  // shown under "Entity Koy", does nothing
    kViewMenuPaste = 40160,
    kViewMenuCopy = 40161,
    kViewMenuObjectProperties = 40243,
};

// "Entity Koy" with "WorldSpawn", a separator and one item per point-entity class ("classentity")
// from the second class of the file on, numbered by the class's index; then "Copy", "Paste" and
// "Secili Obje Ozellikleri...".
void fillViewContextMenu(QMenu& menu, const EntDefs* definitions);
// Runs the menu at the screen position (through shared.runContextMenu when set); the chosen
// item's number, 0 for none.
int runViewContextMenu(const ViewShared& shared, QMenu& menu, const QPoint& screen);
// The main-menu command that a context-menu item stands for (copy, paste, object properties);
// 0 for the others.
int mainMenuCommandFor(int viewMenuCommand);
