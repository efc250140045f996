#pragma once
#include <string>
#include <vector>

#include "app/toolpages/ToolPage.h"

class QLineEdit;
class QListWidget;

// Controls of the prefab page (dialog 220).
enum PrefabPageControl : int {
    kPrefabList = 1160, kPrefabInsert = 1161, kPrefabRefresh = 1162, kPrefabSave = 1163, kPrefabName = 1164,
    kPrefabMeshTree = 1248,
};

// The prefab page: the prefabs of the prefab directory, inserting the chosen one and saving the
// selection as a new one.
class PrefabPage : public ToolPage {
public:
    PrefabPage(const ToolPageContext& context, QWidget* parent);

    // The list again from the directory: names of the ".map" files without the ending, sorted.
    void fillList();
    // The chosen prefab merged into the document as the new selection, placed as a paste is.
    void insertChosen();
    // The selection saved under the typed name, asking before an existing prefab is replaced.
    void saveSelection();

private:
    void warn(const std::string& text) const;

    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
};

// The ".map" files of a directory, without the ending, sorted; nothing when it cannot be listed.
std::vector<std::string> listPrefabs(const std::string& directory);
// Whether a typed name names a file inside the prefab directory (no separators, not "." or "..").
bool isPlainPrefabName(const std::string& name);
