/*
 * Mirrors the .map files of the prefab directory in a list, merges the chosen one into the
 * document and writes the document's selection out as another. The list is read from the directory
 * when the page is built, on the refresh button and after a successful save. Inserting runs as one
 * named edit through the tools, while saving only writes a file and leaves the document to itself.
 * Without tools or a selection both return at once.
 */
#include "app/toolpages/PrefabPage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/toolpages/PageLayout.h"
#include "core/MapFile.h"
#include "edit/Selection.h"
#include "tools/ToolContext.h"

namespace fs = std::filesystem;

namespace {
QString name(int control) { return QString("ctl%1").arg(control); }

}  // namespace

// Errors land in the error code instead of being thrown, so a directory that cannot be opened ends
// the loop before its first turn and the result is empty. The extension test is case-sensitive:
// "gate.map" is listed as "gate", "gate.MAP" is not listed.
std::vector<std::string> listPrefabs(const std::string& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        if (it->is_regular_file(error) && it->path().extension() == ".map") names.push_back(it->path().stem().string());
    }
    // Directory iteration has no defined order.
    std::sort(names.begin(), names.end());
    return names;
}

// The name is joined to the directory by plain concatenation, so a separator or drive colon in it
// could lead elsewhere.
bool isPlainPrefabName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

PrefabPage::PrefabPage(const ToolPageContext& context, QWidget* parent) : ToolPage(220, context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);

    list_ = new QListWidget(this);
    list_->setObjectName(name(kPrefabList));
    column->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout();
    const struct {
        int control;
        const char* caption;
        void (PrefabPage::*action)();
    } listButtons[] = {
        {kPrefabInsert, "Ekle", &PrefabPage::insertChosen},
        {kPrefabRefresh, "Guncelle", &PrefabPage::fillList},
    };
    for (const auto& entry : listButtons) {
        auto* button = new QPushButton(entry.caption, this);
        button->setObjectName(name(entry.control));
        // Copied, because the table and its entries are gone by the time the button is clicked.
        const auto action = entry.action;
        connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
        buttons->addWidget(button);
    }
    column->addLayout(buttons);

    auto* saveGroup = new QGroupBox("Secimi Prefab Yap", this);
    auto* saveRow = new QHBoxLayout(saveGroup);
    name_ = new QLineEdit(this);
    name_->setObjectName(name(kPrefabName));
    saveRow->addWidget(name_, 1);
    auto* save = new QPushButton("OK", this);
    save->setObjectName(name(kPrefabSave));
    connect(save, &QPushButton::clicked, this, [this] { saveSelection(); });
    saveRow->addWidget(save);
    column->addWidget(saveGroup);

    auto* meshGroup = new QGroupBox("STM listesi", this);
    auto* meshColumn = new QVBoxLayout(meshGroup);
    auto* meshes = new QTreeWidget(this);
    meshes->setObjectName(name(kPrefabMeshTree));
    meshes->setHeaderHidden(true);
    meshColumn->addWidget(meshes);
    column->addWidget(meshGroup, 1);

    fitToolBarWidth(*this);
    fillList();
}

void PrefabPage::fillList() {
    list_->clear();
    for (const std::string& prefab : listPrefabs(context_.prefabsDir)) list_->addItem(QString::fromStdString(prefab));
}

void PrefabPage::insertChosen() {
    const QListWidgetItem* chosen = list_->currentItem();
    if (!chosen || !context_.tools || !context_.tools->selection) return;
    const std::string path = context_.prefabsDir + chosen->text().toStdString() + ".map";
    std::error_code error;
    // The file may have vanished since the list was filled; testing before the edit keeps the
    // present selection in that case.
    if (!fs::is_regular_file(path, error)) return;
    Selection& selection = *context_.tools->selection;
    bool read = false;
    context_.tools->edit("Prefab ekleme", [&] {
        // The old selection goes first so that the counts taken below cover the inserted objects
        // alone.
        selection.clearAll();
        // A prefab that cannot be read is passed over without a word.
        read = insertPrefab(selection.document, path, selection.settings.patchTessN, selection.settings.patchTessM);
        if (!read) return;
        selection.recount();
        const bool inserted =
            selection.brushCount + selection.entityCount + selection.meshCount + selection.patchCount > 0;
        if (inserted && context_.placeSelection) context_.placeSelection();
    });
    if (!read) return;
    refresh();
}

void PrefabPage::saveSelection() {
    if (!context_.tools || !context_.tools->selection) return;
    const std::string prefab = name_->text().trimmed().toStdString();
    if (!isPlainPrefabName(prefab)) {
        warn("Prefab adi bos olamaz ve / \\ : iceremez");
        return;
    }
    const std::string path = context_.prefabsDir + prefab + ".map";
    std::error_code error;
    if (fs::exists(path, error)) {
        const std::string question =
            "[" + prefab + "] adinda bir prefab zaten var. Ustune yazmak icin Evet'i secin";
        // With no platform to ask, an existing prefab is kept, as it is for each answer other than
        // Yes.
        if (!context_.platform ||
            context_.platform->messageBox(window(), question, "Dikkat", MessageIcon::Warning, MessageButtons::YesNo) !=
                MessageAnswer::Yes)
            return;
    }
    // The directory may not exist before the first save. The error is not examined here;
    // savePrefab's result decides whether a warning appears.
    fs::create_directories(context_.prefabsDir, error);
    if (!savePrefab(context_.tools->selection->document, path)) {
        warn("Prefab yazilamadi: " + path);
        return;
    }
    // Lists the new name in its sorted place.
    fillList();
}

void PrefabPage::warn(const std::string& text) const {
    if (context_.showImportantMessage) context_.showImportantMessage(text);
}
