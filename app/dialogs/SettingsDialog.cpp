/*
 * Edits the program's options in a modal dialog. The constructor fills the controls from the
 * options and remembers the number texts it showed. apply() checks the paths, then the numbers,
 * and only then writes to the shared options, calls the effects and accepts. Cancelling therefore
 * leaves the options as they were. RunSettingsDialog passes on the chosen grid after the dialog
 * has been accepted.
 */
#include "app/dialogs/SettingsDialog.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "resources/AsciiCase.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"

namespace {

constexpr const char* kCaption = "Ayarlar";
constexpr const char* kBaseFolderTitle = "DivuDire: Desen ana dizinini sec:";
constexpr int kBytesPerCacheUnit = 1000000;
// The largest count whose product still fits an int. With 32 bits this is 2147: 2147 * 1000000 =
// 2147000000 fits, but 2148 units would overflow.
constexpr int kMaxCacheUnits = INT_MAX / kBytesPerCacheUnit;
constexpr size_t kMaxClassText = 63;
constexpr int kPathFieldWidth = 260;  // pixels: room for a typical path

// The check boxes and the options they show; the disabled ones are changed on the button bar.
struct CheckRow {
    int control;
    const char* text;
    // A pointer to member lets one table serve both directions: the constructor reads the option
    // through it and apply() writes it.
    bool Options::*option;
    bool enabled;
};
// The order matters: the constructor pairs these rows by index with checkHome and places the boxes
// as checks[0] to checks[7]. A row added or moved here must be matched there.
const CheckRow kChecks[] = {
    {kSetShowGridValues, "Degerler", &Options::showgridvalues, true},
    {kSetAutoDefEntity, "Otomatik olustur", &Options::autodefentity, true},
    {kSetShowEntNames, "Isimleri goster", &Options::showentnames, true},
    {kSetAutoDefBrush, "Otomatik olustur", &Options::autodefbrush, true},
    {kSetAutoSelect, "Otomatik Secme", &Options::autoselect, false},
    {kSetGrabFromCenter, "Merkezden secme", &Options::grabfromcenter, false},
    {kSetLockTex, "Desen kilidi", &Options::locktex, false},
    {kSetHandleSkew, "Kulp ile skew", &Options::handleskew, false},
};

QComboBox* makeNumberCombo(int id, QWidget* parent, std::initializer_list<const char*> entries, const QString& text) {
    auto* combo = makeControl<QComboBox>(id, parent);
    combo->setEditable(true);
    // Typed text stays in the edit field and does not become a new list entry.
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const char* entry : entries) combo->addItem(QString::fromLatin1(entry));
    // Comes after the entries, because the first item added to an empty combo becomes current and
    // would replace the text. The text need not be one of the entries.
    combo->setEditText(text);
    return combo;
}

// A whole number in low..high typed into a field.
std::optional<int> readWhole(const QComboBox* combo, int low, int high) {
    bool ok = false;
    // The whole text must be a number: " 16 " reads as 16, while "8.5", "16 MB", an empty field
    // and a number too large for an int are refused.
    const int value = combo->currentText().trimmed().toInt(&ok);
    if (!ok || value < low || value > high) return std::nullopt;
    return value;
}

// Cuts the fraction instead of rounding, so 8.75 shows as "8" and 0.5 as "0".
QString wholeText(double value) { return QString::number(std::trunc(value), 'f', 0); }

QGroupBox* group(const char* title, QWidget* parent) { return new QGroupBox(QString::fromLatin1(title), parent); }

QWidget* row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    // Without margins of its own the row lines up with the other widgets of its group.
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) layout->addWidget(w);
    return box;
}

// A path field with its "ARA..." button filling a group.
QLineEdit* pathField(QGroupBox* home, int id, int browseId, const std::string& path, QPushButton*& browse) {
    auto* field = makeControl<QLineEdit>(id, home);
    field->setText(toQt(path));
    field->setMinimumWidth(kPathFieldWidth);
    // Returned through the reference because the caller connects it: one path field browses for a
    // folder, the other for a file.
    browse = makeControl<QPushButton>(browseId, home, QStringLiteral("ARA..."));
    (new QHBoxLayout(home))->addWidget(row(home, {field, browse}));
    return field;
}

QLabel* label(const char* text, QWidget* parent) { return new QLabel(QString::fromLatin1(text), parent); }

}  // namespace

// The dialog keeps references to the options and the platform, so both must outlive it. The
// definitions are used only during construction, to fill the two class lists.
SettingsDialog::SettingsDialog(Options& options, const EntDefs& defs, Platform& platform, SettingsEffects effects,
                               QWidget* parent)
    : QDialog(parent), options_(options), platform_(platform), effects_(std::move(effects)) {
    nameDialog(this, kSettingsDialog, kCaption);

    auto* baseGroup = group("Temel directory", this);
    QPushButton* baseBrowse = nullptr;
    basePath_ = pathField(baseGroup, kSetBasePath, kSetBasePathBrowse, options.basepath, baseBrowse);
    auto* otdGroup = group("OTD Dosyasi", this);
    QPushButton* otdBrowse = nullptr;
    otdFile_ = pathField(otdGroup, kSetOtdFile, kSetOtdFileBrowse, options.otdfile, otdBrowse);

    auto* cacheGroup = group("Desen Kasesi", this);
    // The division drops the remainder: 33554432 bytes show as "33". Keeping the shown text lets
    // readNumbers() tell an untouched field from an edited one, so the exact byte count is not
    // replaced by 33000000.
    shownTexCache_ = QString::number(options.texcache / kBytesPerCacheUnit);
    texCache_ = makeNumberCombo(kSetTexCache, cacheGroup, {"8", "16", "32", "48", "64"}, shownTexCache_);
    (new QHBoxLayout(cacheGroup))->addWidget(row(cacheGroup, {texCache_, label("MegaByte", cacheGroup)}));

    auto* gridGroup = group("Grid", this);
    shownGridSize_ = wholeText(options.smallgrid);
    gridSize_ = makeNumberCombo(kSetGridSize, gridGroup, {"1", "2", "4", "8", "16", "32", "48", "64"}, shownGridSize_);
    shownGridsPerTick_ = QString::number(options.gridspertick);
    gridsPerTick_ = makeNumberCombo(kSetGridsPerTick, gridGroup, {"4", "6", "8", "10"}, shownGridsPerTick_);
    auto* snap = makeControl<QCheckBox>(kSetSnapToGrid, gridGroup, QStringLiteral("Grid'e yapistir"));
    auto* brightness = makeControl<QSlider>(kSetGridBrightness, gridGroup, Qt::Horizontal);
    snap->setEnabled(false);
    brightness->setEnabled(false);
    auto* gridLayout = new QGridLayout(gridGroup);
    gridLayout->addWidget(gridSize_, 0, 0);
    gridLayout->addWidget(label("buyuklukte", gridGroup), 0, 1);
    gridLayout->addWidget(gridsPerTick_, 1, 0);
    gridLayout->addWidget(label("'de bir acik renk", gridGroup), 1, 1);
    gridLayout->addWidget(snap, 2, 0, 1, 2);
    gridLayout->addWidget(row(gridGroup, {label("Parlaklik:", gridGroup), brightness}), 4, 0, 1, 2);

    auto* colourGroup = group("Renkler", this);
    colorScheme_ = makeControl<QComboBox>(kSetColorScheme, colourGroup);
    // The position in the list is the scheme number stored in the option. Adding the first name
    // also makes it current, so the index has to be set after the loop, even to -1.
    for (const char* name : Options::kSchemeNames) colorScheme_->addItem(QString::fromLatin1(name));
    // A scheme number from the file outside the list shows no entry and is kept unless one is chosen.
    colorScheme_->setCurrentIndex(options.colorscheme >= 0 && options.colorscheme < Options::kSchemeCount
                                      ? options.colorscheme
                                      : -1);
    (new QHBoxLayout(colourGroup))->addWidget(colorScheme_);

    auto* entityGroup = group("Entityler", this);
    defEntity_ = makeControl<QComboBox>(kSetDefEntity, entityGroup);
    fillClasses(defEntity_, defs, "classentity", options.defentity);
    auto* brushGroup = group("Brushlar", this);
    defBrush_ = makeControl<QComboBox>(kSetDefBrush, brushGroup);
    fillClasses(defBrush_, defs, "classbrush", options.defbrush);
    auto* mouseGroup = group("Fare", this);
    auto* textureGroup = group("Desen", this);
    auto* transformGroup = group("Transform", this);

    // The parent group for each row of kChecks, by the same index; both arrays need the same
    // length.
    QWidget* checkHome[] = {gridGroup, entityGroup, entityGroup, brushGroup,
                            mouseGroup, mouseGroup, textureGroup, transformGroup};
    std::vector<QCheckBox*> checks;
    for (size_t i = 0; i < std::size(kChecks); ++i) {
        const CheckRow& c = kChecks[i];
        auto* box = makeControl<QCheckBox>(c.control, checkHome[i], QString::fromLatin1(c.text));
        box->setChecked(options.*c.option);
        box->setEnabled(c.enabled);
        checks.push_back(box);
    }
    // Goes into grid row 3, left free between the snap box in row 2 and the brightness row 4.
    gridLayout->addWidget(checks[0], 3, 0, 1, 2);
    auto* entityLayout = new QVBoxLayout(entityGroup);
    entityLayout->addWidget(checks[1]);
    entityLayout->addWidget(label("...hazir entity:", entityGroup));
    entityLayout->addWidget(defEntity_);
    entityLayout->addWidget(checks[2]);
    auto* brushLayout = new QVBoxLayout(brushGroup);
    brushLayout->addWidget(checks[3]);
    brushLayout->addWidget(label("...hazir brush:", brushGroup));
    brushLayout->addWidget(defBrush_);
    auto* mouseLayout = new QVBoxLayout(mouseGroup);
    mouseLayout->addWidget(checks[4]);
    mouseLayout->addWidget(checks[5]);
    (new QVBoxLayout(textureGroup))->addWidget(checks[6]);
    (new QVBoxLayout(transformGroup))->addWidget(checks[7]);

    auto* applyButton = makeControl<QPushButton>(kSetApply, this, QStringLiteral("Uygula"));
    auto* cancelButton = makeControl<QPushButton>(kSetCancel, this, QStringLiteral("Iptal"));
    // Push buttons in a dialog are auto-default unless told otherwise. Turning this off here keeps
    // Return on "Uygula" instead of letting a browse or cancel button take it over.
    for (QPushButton* button : {baseBrowse, otdBrowse, cancelButton}) button->setAutoDefault(false);
    applyButton->setDefault(true);
    connect(baseBrowse, &QPushButton::clicked, this, [this] { browseBasePath(); });
    connect(otdBrowse, &QPushButton::clicked, this, [this] { browseOtdFile(); });
    connect(applyButton, &QPushButton::clicked, this, [this] { apply(); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{baseGroup, otdGroup, cacheGroup, gridGroup, colourGroup})
        left->addWidget(w);
    left->addStretch();
    auto* right = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{entityGroup, brushGroup, mouseGroup, textureGroup, transformGroup})
        right->addWidget(w);
    right->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(applyButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QGridLayout(this);
    layout->addLayout(left, 0, 0);
    layout->addLayout(right, 0, 1);
    layout->addLayout(buttons, 1, 0, 1, 2);
}

// The classes of one kind in case-blind order; the first that begins with the option is chosen.
void SettingsDialog::fillClasses(QComboBox* combo, const EntDefs& defs, const char* kind, const std::string& current) {
    std::vector<std::string> names;
    for (const EntClass& c : defs.classes)
        if (c.kind == kind) names.push_back(c.name);
    // A stable sort keeps names that differ only in case in the order of the definitions.
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return lowerCase(a) < lowerCase(b); });
    const std::string prefix = lowerCase(current);
    int chosen = -1;
    for (size_t i = 0; i < names.size(); ++i) {
        combo->addItem(toQt(names[i]));
        // Matching by prefix also finds a class whose stored name was cut to kMaxClassText. With
        // "light" and "light_spot" in the list, the option "light_s" chooses "light_spot" and
        // "light" chooses the first of them.
        if (chosen < 0 && startsWithNoCase(names[i], prefix)) chosen = static_cast<int>(i);
    }
    // Without a match the first class is selected, and apply() stores whatever is selected. An
    // empty list has no selection.
    combo->setCurrentIndex(names.empty() ? -1 : std::max(chosen, 0));
}

void SettingsDialog::browseBasePath() {
    // A cancelled choice returns nothing and leaves the field alone. A chosen folder only changes
    // the field; the option waits for apply().
    if (std::optional<std::string> folder = platform_.browseFolder(this, kBaseFolderTitle))
        basePath_->setText(toQt(*folder));
}

void SettingsDialog::browseOtdFile() {
    if (std::optional<std::string> file = platform_.chooseOpenFile(this, openFileRequest("OTD")))
        otdFile_->setText(toQt(*file));
}

// Shows the message first and then moves the focus, so the user is back at the refused field once
// the box closes.
void SettingsDialog::refuse(QWidget* field, const std::string& text) {
    platform_.messageBox(this, text, kCaption, MessageIcon::Warning, MessageButtons::Ok);
    field->setFocus();
}

bool SettingsDialog::pathsFit() {
    // A cut path would name another file or folder: refuse it instead.
    for (QLineEdit* field : {basePath_, otdFile_}) {
        // Measures the converted string, since that is the form stored in the options. A path of
        // exactly kPathLength passes.
        if (fromQt(field->text()).size() <= Options::kPathLength) continue;
        refuse(field, formatText("Yol en fazla %zu karakter olabilir", Options::kPathLength));
        return false;
    }
    return true;
}

// Stops at the first refused field, so one press of "Uygula" reports at most one number. An empty
// result means the user has already been told.
std::optional<SettingsDialog::Numbers> SettingsDialog::readNumbers() {
    // Starts from the current options, so each field below only has to replace its own value when
    // it was edited.
    Numbers numbers{options_.texcache, options_.smallgrid, options_.gridspertick};
    // A field left as shown keeps its option as it was.
    if (texCache_->currentText() != shownTexCache_) {
        std::optional<int> units = readWhole(texCache_, 1, kMaxCacheUnits);
        if (!units) {
            refuse(texCache_, formatText("Desen kasesi 1 ile %d MegaByte arasinda bir tam sayi olmali", kMaxCacheUnits));
            return std::nullopt;
        }
        // Cannot overflow, because readWhole has limited the units to kMaxCacheUnits: "48" becomes
        // 48000000.
        numbers.texcache = *units * kBytesPerCacheUnit;
    }
    // The views and every snap divide by the grid, so it is never zero or negative.
    if (gridSize_->currentText() != shownGridSize_) {
        std::optional<int> size = readWhole(gridSize_, 1, INT_MAX);
        if (!size) {
            refuse(gridSize_, "Grid buyuklugu 1 veya daha buyuk bir tam sayi olmali");
            return std::nullopt;
        }
        // A float holds whole numbers exactly up to 16777216; larger sizes may be rounded.
        numbers.smallgrid = static_cast<float>(*size);
    }
    if (gridsPerTick_->currentText() != shownGridsPerTick_) {
        std::optional<int> ticks = readWhole(gridsPerTick_, 1, INT_MAX);
        if (!ticks) {
            refuse(gridsPerTick_, "Acik renk grid sayisi 1 veya daha buyuk bir tam sayi olmali");
            return std::nullopt;
        }
        numbers.gridspertick = *ticks;
    }
    return numbers;
}

void SettingsDialog::apply() {
    // Everything is checked first, so a refused field leaves every option untouched.
    if (!pathsFit()) return;
    // Works on a separate copy, so a bad third number does not leave the first two already stored.
    const std::optional<Numbers> numbers = readNumbers();
    if (!numbers) return;

    const std::string basePath = fromQt(basePath_->text());
    const bool basePathChanged = basePath != options_.basepath;
    // The path is stored before the call, so that reloadShaders can already find the new folder in
    // the options. The other options still have their old values at that moment. An unchanged path
    // skips the reload.
    if (basePathChanged) {
        options_.basepath = basePath;
        if (effects_.reloadShaders) effects_.reloadShaders();
    }
    // The definitions are read at start-up only: a new file is used from the next run.
    options_.otdfile = fromQt(otdFile_->text());
    options_.texcache = numbers->texcache;
    options_.smallgrid = numbers->smallgrid;
    options_.gridspertick = numbers->gridspertick;
    // Finds each box by the control number under which the constructor made it, so every row of
    // kChecks must have its box. Disabled boxes are written back too, with the value they were
    // given at construction.
    for (const CheckRow& c : kChecks)
        options_.*c.option = findChild<QCheckBox*>(controlName(c.control))->isChecked();
    // Without definitions the class lists are empty: keep the classes the user had.
    if (defEntity_->count() > 0) options_.defentity = limitText(fromQt(defEntity_->currentText()), kMaxClassText);
    // The text is cut to kMaxClassText before it is stored; fillClasses can still find the class
    // by that prefix the next time.
    if (defBrush_->count() > 0) options_.defbrush = limitText(fromQt(defBrush_->currentText()), kMaxClassText);
    if (colorScheme_->currentIndex() >= 0) options_.colorscheme = colorScheme_->currentIndex();
    // Runs after the last option is stored, so the refresh sees the complete new set, and before
    // the dialog closes.
    if (effects_.refresh) effects_.refresh();
    accept();
}

int RunSettingsDialog(QWidget* parent, Options& options, const EntDefs& defs, Platform& platform,
                      const SettingsEffects& effects) {
    // The dialog takes its own copy of the effects, so the caller's object can still be used
    // below.
    SettingsDialog dialog(options, defs, platform, effects, parent);
    if (dialog.exec() != QDialog::Accepted) return 0;
    // Called after every accepted dialog, even when the grid size was not changed. By now apply()
    // has stored the size in the options.
    if (effects.gridChosen) effects.gridChosen(options.smallgrid);
    return 1;
}
