/*
 * Builds the menu bar from a flat table and keeps its items in step with the editor's state. The
 * constructor turns each row into a menu, a separator or an action, and files the actions under
 * their command number in actions_. A click only passes that number to dispatch. Check marks,
 * captions and enabling are then set by command number, which reaches each item that shares the
 * command.
 */
#include "app/MainMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "app/CommandTable.h"
#include "app/MenuCommands.h"

// Names of the bar's menus and the two web captions are this editor's own; every item caption and
// shortcut text is the one users know from the key handler.
const std::vector<MenuLine>& mainMenuLines() {
    // Rows hold depth, command, caption and whether the item is checkable. Command 0 with a
    // caption opens a menu, and a null caption is a separator. Order matters: a menu's rows must
    // follow it directly, one level deeper. Qt shows the text after a tab as a shortcut hint but
    // binds no key to it; the keys themselves are handled in Shell::HandleKey.
    static const std::vector<MenuLine> lines = {
        {0, 0, "&Dosya", false},
        {1, kCmdNew, "&Yeni\tCtrl+N", false},
        {1, kCmdOpen, "&Ac\tCtrl+O", false},
        {1, kCmdSave, "&Kaydet\tCtrl+S", false},
        {1, kCmdSaveAs, "&Olarak Kaydet...\tCtrl+R", false},
        {1, 0, nullptr, false},
        {1, 0, "Ithal Et", false},
        {2, kCmdImportStm, "STM(Statik TarnTech Mesh)", false},
        {2, kCmdImport3ds, "3DS(AutoDesk 3DS)", false},
        {1, 0, "Ihrac &Et", false},
        {2, kCmdExportCrb, "CRB(TarnTech Corba)", false},
        {2, kCmdExportStm, "STM(Statik TarnTech Mesh)", false},
        {2, kCmdExport3ds, "3DS(AutoDesk 3DS)", false},
        {1, 0, nullptr, false},
        {1, kCmdExit, "&Cikis\tCtrl+X", false},

        {0, 0, "D&uzen", false},
        {1, kCmdUndo, "&Undo\tCtrl+Z", false},
        {1, kCmdRedo, "&Redo\tShift+Ctrl+Z", false},
        {1, 0, nullptr, false},
        {1, kCmdCopy, "&Kopyala\tCtrl+C", false},
        {1, kCmdPaste, "&Yapistir\tCtrl+V", false},
        {1, kCmdDelete, "&Sil\tDel", false},
        {1, 0, nullptr, false},
        {1, kCmdGroup, "Grupla", false},
        {1, kCmdUngroup, "Grubu Boz", false},
        {1, 0, nullptr, false},
        {1, kCmdHideSelected, "Secimi &gizle\tCtrl+G", false},
        {1, kCmdHideUnselected, "Secilmemisleri Gizle\tCtrl+Shift+G", false},
        {1, kCmdShowAll, "&Hicbiseyi gizleme\tShift+Ctrl+G", false},
        {1, 0, nullptr, false},
        {1, kCmdObjectProperties, "Secili Obje Ozellikleri...", false},
        {1, kCmdObjectProperties, "&Entity Ozellikleri\tCtrl+Enter", false},
        {1, kCmdWorldSpawn, "WorldSpawn\tCtrl+W", false},
        {1, kCmdMapStatistics, "Harita Istatistikleri\tCtrl+B", false},

        {0, 0, "&Brush", false},
        {1, kCmdCarve, "&Carve\tShift+Ctrl+C", false},
        {1, kCmdHollow, "&Hollow\tCtrl+H", false},
        {1, kCmdSmooth, "Smooth\tCtrl+P", false},
        {1, kCmdSnapToGrid, "Grid'e yapistir\tCtrl+G", false},
        {1, 0, nullptr, false},
        {1, kCmdLinkToEntity, "&Entity'e bagla\tCtrl+E", false},
        {1, kCmdToWorld, "&Dunya'ya getir\tCtrl+D", false},
        {1, 0, nullptr, false},
        {1, kCmdShapeBuilder, "&Nesne olustur\tCtrl+K", false},
        {1, kCmdAdjustSelection, "Secimi ayarla\tCtrl+A", false},
        {1, 0, nullptr, false},
        {1, kCmdMakeDetail, "Detay Brush Yap", false},
        {1, kCmdMakeStructural, "Yapisal Brush Yap", false},

        {0, 0, "&Mesh", false},
        {1, kCmdMeshTurnEdge, "Kenari Cevir", false},
        {1, kCmdMeshSeparate, "Secimi Ayri Mesh Yap", false},
        {1, kCmdMeshFlip, "Ters Yone Cevir", false},
        {1, kCmdMeshExtrude, "Secimi Uzat", false},
        {1, kCmdMeshMakeTriangle, "Ucgen Yap", false},

        {0, 0, "M&od", false},
        {1, kCmdModeModify, "Modifikasyon\tF1", true},
        {1, kCmdModePlaceEntity, "Entity Koy\tF2", true},
        {1, kCmdModePlaceBrush, "Brush Koy\tF3", true},
        {1, kCmdModeTexture, "Desen Uygula\tF4", true},
        {1, kCmdModeCut, "Kes\tF5", true},

        {0, 0, "&Gorunum", false},
        {1, kCmdToolBar, "&Alet Bari\tF7", true},
        {1, kCmdButtonBar, "&Dugme Bari\tF8", true},
        {1, 0, nullptr, false},
        {1, 0, "3D gorunus", false},
        {2, kCmdPerspWire, "&WireFrame\tF10", true},
        {2, kCmdPerspFlat, "&Duz\tF11", true},
        {2, kCmdPerspTextured, "D&esenli\tF12", true},
        {1, kCmdBackground, "Background...", false},

        {0, 0, "G&rid", false},
        {1, kCmdGrid0125, "1/8", true},
        {1, kCmdGrid025, "1/4", true},
        {1, kCmdGrid05, "1/2", true},
        {1, kCmdGrid1, "1", true},
        {1, kCmdGrid2, "2", true},
        {1, kCmdGrid4, "4", true},
        {1, kCmdGrid8, "8", true},
        {1, kCmdGrid16, "16", true},
        {1, kCmdGrid32, "32", true},
        {1, kCmdGrid64, "64", true},
        {1, 0, nullptr, false},
        {1, kCmdGridSmaller, "Grid'i kucult\t[", false},
        {1, kCmdGridLarger, "Grid'i buyut\t]", false},

        {0, 0, "&Araclar", false},
        {1, kCmdTextureBrowser, "&Desen gezgini", false},
        {1, kCmdTextureReplace, "Desen de&gistirme", false},
        {1, kCmdMapInspector, "&MAP Dosyasini incele", false},
        {1, kCmdTerrainEditor, "Terrain Editor", false},
        {1, kCmdShaderGenerator, "Shader Olustur", false},
        {1, kCmdEntityHtml, "OTD'yi HTML yap", false},
        {1, 0, nullptr, false},
        {1, kCmdSettings, "&Ayarlar", false},

        {0, 0, "&Oyun", false},
        {1, kCmdGameKavak, "Kavak", false},
        {1, kCmdGameCompile, "Zenka", false},
        {1, 0, nullptr, false},
        {1, kCmdTryLev, "LEV'i dene", false},

        {0, 0, "&Yardim", false},
        {1, kCmdWebSite, "Web sitesi (belvo.url)", false},
        {1, kCmdForum, "Forum (forum.url)", false},
        {1, 0, nullptr, false},
        {1, kCmdAbout, "&Hakkinda...", false},
    };
    return lines;
}

// Each action keeps its own copy of dispatch, so whatever that function refers to must outlive the
// menu bar's actions.
MainMenu::MainMenu(QMenuBar& bar, const CommandTable& commands, std::function<void(int)> dispatch) {
    bar.setObjectName("menu111");
    std::vector<QMenu*> open;  // open[d] receives the lines of depth d + 1
    for (const MenuLine& line : mainMenuLines()) {
        // Closes the menus that this row no longer belongs to. After the rows under "Ithal Et",
        // open holds "Dosya" and "Ithal Et"; the depth 1 row "Ihrac &Et" cuts it back to "Dosya"
        // and is added there. A row that skipped a level would leave a null pointer at the end of
        // open.
        open.resize(line.depth);
        if (line.command == 0 && line.caption) {
            // At depth 0 open is empty, so back() may not be used and the menu goes on the bar
            // itself.
            QMenu* menu = line.depth == 0 ? bar.addMenu(QString::fromUtf8(line.caption))
                                          : open.back()->addMenu(QString::fromUtf8(line.caption));
            open.push_back(menu);
            continue;
        }
        if (!line.caption) {
            open.back()->addSeparator();
            continue;
        }
        QAction* action = open.back()->addAction(QString::fromUtf8(line.caption));
        action->setData(line.command);
        // Rows with the same command get the same object name, as the two kCmdObjectProperties
        // rows do, so a lookup by name can match more than one action.
        action->setObjectName(QString("cmd%1").arg(line.command));
        action->setCheckable(line.checkable);
        const int command = line.command;
        // Qt flips a checkable action before it emits triggered. Clicking the unchecked "Alet
        // Bari" therefore arrives with checked true, and the handler sets it back to false before
        // dispatching. The mark then changes only through setChecked or setRadio, so it shows the
        // editor's state and not the click. Calling setChecked here does not emit triggered again.
        QObject::connect(action, &QAction::triggered, action, [action, command, dispatch](bool checked) {
            if (action->isCheckable()) action->setChecked(!checked);  // undo Qt's own toggle
            dispatch(command);
        });
        // A list for each command, because one command may appear on several rows.
        actions_[command].push_back(action);
    }
    // Must come last, since it walks the finished actions_.
    updateEnabled(commands);
}

// A command without a menu row yields a shared empty list, so the setters below simply do nothing
// for it.
const std::vector<QAction*>& MainMenu::actions(int command) const {
    static const std::vector<QAction*> none;
    auto found = actions_.find(command);
    return found == actions_.end() ? none : found->second;
}

// Looking at the first action is enough because setChecked gives the same mark to all actions of a
// command. A command without a row counts as unchecked.
bool MainMenu::isChecked(int command) const {
    const auto& list = actions(command);
    return !list.empty() && list.front()->isChecked();
}

void MainMenu::setChecked(int command, bool checked) {
    for (QAction* action : actions(command)) action->setChecked(checked);
}

// Clears the whole group before setting the one mark. Given the ten grid commands and kCmdGrid8,
// all ten are unchecked and then "8" is checked. A command outside the group is still checked, but
// a later call with that group will not clear it.
void MainMenu::setRadio(const std::vector<int>& group, int command) {
    for (int member : group) setChecked(member, false);
    setChecked(command, true);
}

// Holds only until the next updateEnabled, which sets the state of each action afresh.
void MainMenu::setEnabled(int command, bool enabled) {
    for (QAction* action : actions(command)) action->setEnabled(enabled);
}

// Replaces the whole caption, including the shortcut text after the tab, so a caller that wants to
// keep the hint must pass it again.
void MainMenu::setText(int command, const std::string& caption) {
    for (QAction* action : actions(command)) action->setText(QString::fromStdString(caption));
}

// An item is enabled exactly when the table has its command. Commands added to the table later
// stay grey until this is called again.
void MainMenu::updateEnabled(const CommandTable& commands) {
    for (auto& [command, list] : actions_)
        for (QAction* action : list) action->setEnabled(commands.has(command));
}
