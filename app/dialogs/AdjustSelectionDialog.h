#pragma once
#include <string>
#include <vector>

#include <QDialog>

class QListWidget;
class Selection;
class MapDocument;

inline constexpr int kAdjustSelectionDialog = 182;
inline constexpr int kAdjustSelectionList = 1134;

// One line per selected entity (the world excepted), brush, mesh and patch, entity by entity:
// "entity 2 [isik_lamba]", "entity 0 brush 3 [worldspawn], [64.0x32.0x8.0]", "entity 1 mesh 0 [...]".
std::vector<std::string> selectionLines(const MapDocument& document);
// Clears the selection and selects what the lines name (in the form above); a line naming
// nothing that exists is skipped.
void reselectLines(Selection& selection, const std::vector<std::string>& lines);

// "Secimi ayarla": the selected items as a sorted list; OK keeps only the lines the user marked.
class AdjustSelectionDialog : public QDialog {
public:
    explicit AdjustSelectionDialog(const MapDocument& document, QWidget* parent = nullptr);

    QListWidget* list() const { return list_; }
    std::vector<std::string> markedLines() const;

private:
    QListWidget* list_;
};

// True when the user pressed OK and the selection was rebuilt; the caller then shows the
// selection's bounds and refreshes. Cancel and closing change nothing.
bool RunAdjustSelectionDialog(QWidget* parent, Selection& selection);
