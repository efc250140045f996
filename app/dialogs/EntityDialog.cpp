/*
 * Edits the keys and values of one entity in a modal dialog. Changes go straight into the caller's
 * Entity through keys_, and the key list is a view rebuilt from it by fillKeyList() after each
 * change. Choosing a class replaces the keys with those of that class; choosing a row loads its
 * value into the edit, from which applyValue() stores it. The class and choice handlers react only
 * while settingUp_ is clear, so code can fill the combos without setting off an edit.
 */
#include "app/dialogs/EntityDialog.h"


#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "resources/EntDefs.h"
#include "resources/Options.h"

namespace {
constexpr const char* kSeveralEntities = "<Coklu Secim>";
constexpr const char* kNoItemText = "Item secili degil";
constexpr const char* kNoItemCaption = "Error";
// These limits serve twice: as the edits' maximum length, counted in UTF-16 units, and as the byte
// limit for limitText() when the text is stored.
constexpr size_t kMaxKeyName = 63;
constexpr size_t kMaxNewValue = 63;
constexpr size_t kMaxValue = 255;
constexpr int kColumnWidth = 120;

// Keys the list leaves alone.
bool listedKey(const std::string& key) { return key != "classname" && key != "origin"; }

// The kind of class a mode offers, as fillClasses() compares it with the definitions. Other modes
// give null, which must not reach fillClasses(); setUpForMode() asks only for the five modes named
// here.
const char* offeredKind(int mode) {
    switch (mode) {
        case kEntityNewBrush:
        case kEntityEditBrush: return "classbrush";
        case kEntityNewPoint:
        case kEntityEditPoint: return "classentity";
        case kEntityWorld: return "classworldspawn";
        default: return nullptr;
    }
}

QPlainTextEdit* makeDescription(int id, QWidget* parent) {
    auto* text = makeControl<QPlainTextEdit>(id, parent);
    text->setReadOnly(true);
    text->setFixedHeight(64);
    return text;
}
}  // namespace

EntityDialog::EntityDialog(int mode, Entity& keys, const EntDefs& defs, Platform& platform, QWidget* parent)
    : QDialog(parent), mode_(mode), keys_(keys), defs_(defs), platform_(platform) {
    nameDialog(this, kEntityDialog, "Entity Ozellikleri");
    buildControls();
    keyDescription_->clear();

    // The combo signals are already connected, and classChanged() clears keys_: run during the
    // set-up it would wipe the entity that is to be edited. Its handler stands aside only while
    // settingUp_ is set.
    quietly([&] { setUpForMode(); });
    // classChanged() normally refreshes this text, so after the set-up it has to be done by hand.
    showClassDescription();
}

void EntityDialog::setUpForMode() {
    switch (mode_) {
        case kEntityEditBrush:
        case kEntityEditPoint:
        case kEntityWorld:
            enableEditing(true);
            // The order matters from here: selectClass() searches the filled combo, completeKeys()
            // reads the class selected in it, and fillKeyList() shows the keys that result.
            fillClasses(offeredKind(mode_));
            selectClass(keys_.className());
            completeKeys();
            fillKeyList();
            if (mode_ == kEntityWorld) classCombo_->setEnabled(false);
            break;
        case kEntityNewBrush:
        case kEntityNewPoint:
            fillClasses(offeredKind(mode_));
            // Whatever the caller left in keys_ is dropped; a new entity starts with the keys of
            // the first class offered.
            keys_.clearKeys();
            defs_.applyClass(currentClass(), keys_);
            fillKeyList();
            break;
        default:  // several entities: nothing to edit
            classCombo_->addItem(QString::fromUtf8(kSeveralEntities));
            classCombo_->setCurrentIndex(0);
            classCombo_->setEnabled(false);
            break;
    }
}

void EntityDialog::buildControls() {
    classCombo_ = makeControl<QComboBox>(kEntClassCombo, this);
    keyList_ = makeControl<QTreeWidget>(kEntKeyList, this);
    keyList_->setColumnCount(2);
    keyList_->setHeaderLabels({QStringLiteral("Key"), QStringLiteral("Value")});
    keyList_->setColumnWidth(0, kColumnWidth);
    keyList_->setColumnWidth(1, kColumnWidth);
    keyList_->setRootIsDecorated(false);
    keyList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    keyList_->setAllColumnsShowFocus(true);

    valueEdit_ = makeControl<QLineEdit>(kEntValue, this);
    valueEdit_->setMaxLength(static_cast<int>(kMaxValue));
    choiceCombo_ = makeControl<QComboBox>(kEntChoices, this);
    applyButton_ = makeControl<QPushButton>(kEntApply, this, QStringLiteral("Uygula"));
    deleteButton_ = makeControl<QPushButton>(kEntDelete, this, QStringLiteral("Sil"));

    newKeyGroup_ = new QGroupBox(QStringLiteral("Yeni anahtar"), this);
    newKeyEdit_ = makeControl<QLineEdit>(kEntNewKey, newKeyGroup_);
    newKeyEdit_->setMaxLength(static_cast<int>(kMaxKeyName));
    newValueEdit_ = makeControl<QLineEdit>(kEntNewValue, newKeyGroup_);
    newValueEdit_->setMaxLength(static_cast<int>(kMaxNewValue));
    addButton_ = makeControl<QPushButton>(kEntAdd, newKeyGroup_, QStringLiteral("Ekle"));
    auto* newKeyLayout = new QGridLayout(newKeyGroup_);
    newKeyLayout->addWidget(new QLabel(QStringLiteral("Key:"), newKeyGroup_), 0, 0);
    newKeyLayout->addWidget(newKeyEdit_, 0, 1);
    newKeyLayout->addWidget(new QLabel(QStringLiteral("Value:"), newKeyGroup_), 1, 0);
    newKeyLayout->addWidget(newValueEdit_, 1, 1);
    newKeyLayout->addWidget(addButton_, 1, 2);

    keyDescription_ = makeDescription(kEntKeyDescription, this);
    classDescription_ = makeDescription(kEntClassDescription, this);
    auto* okButton = makeControl<QPushButton>(kEntOk, this, QStringLiteral("Tamam"));
    auto* cancelButton = makeControl<QPushButton>(kEntCancel, this, QStringLiteral("Iptal"));
    // Leaves "Tamam" as the only button Enter can press from elsewhere in the dialog.
    for (QPushButton* button : {applyButton_, deleteButton_, addButton_, cancelButton}) button->setAutoDefault(false);
    okButton->setDefault(true);

    // Until a mode or a key enables them, the editing controls are off.
    for (QWidget* control : std::initializer_list<QWidget*>{valueEdit_, choiceCombo_, newKeyEdit_, newValueEdit_,
                                                            addButton_, applyButton_, deleteButton_})
        control->setEnabled(false);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(valueEdit_, 1);
    valueRow->addWidget(applyButton_);
    valueRow->addWidget(deleteButton_);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(okButton);
    buttonRow->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(classCombo_);
    layout->addWidget(keyList_, 1);
    layout->addLayout(valueRow);
    layout->addWidget(choiceCombo_);
    layout->addWidget(newKeyGroup_);
    layout->addWidget(new QLabel(QStringLiteral("Anahtarin tanimi:"), this));
    layout->addWidget(keyDescription_);
    layout->addWidget(new QLabel(QStringLiteral("Entity tanimi:"), this));
    layout->addWidget(classDescription_);
    layout->addLayout(buttonRow);
    resize(360, 580);

    connect(classCombo_, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingUp_) classChanged();
    });
    connect(choiceCombo_, &QComboBox::currentIndexChanged, this, [this] {
        if (!settingUp_) choiceChanged();
    });
    // Two signals are needed: moving with the keyboard emits only currentItemChanged, and clicking
    // the row that is already current emits only itemClicked. A click on another row runs
    // keyClicked() twice, with the same result.
    connect(keyList_, &QTreeWidget::itemClicked, this, [this] { keyClicked(); });
    connect(keyList_, &QTreeWidget::currentItemChanged, this, [this] {
        if (!settingUp_) keyClicked();
    });
    connect(applyButton_, &QPushButton::clicked, this, [this] { applyValue(); });
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deleteKey(); });
    connect(addButton_, &QPushButton::clicked, this, [this] { addKey(); });
    connect(valueEdit_, &QLineEdit::returnPressed, this, [this] { applyValue(); });
    connect(newValueEdit_, &QLineEdit::returnPressed, this, [this] { addKey(); });
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void EntityDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in the value edits applies or adds (through returnPressed) but does not end the dialog.
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget* focus = focusWidget();
    // QLineEdit passes Enter on to the dialog after returnPressed, where it would press "Tamam".
    // newKeyEdit_ has no returnPressed connection, so Enter there does nothing.
    if (enter && (focus == valueEdit_ || focus == newValueEdit_ || focus == newKeyEdit_)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// valueEdit_ and choiceCombo_ are left out because keyClicked() switches them for each key
// according to its type.
void EntityDialog::enableEditing(bool on) {
    for (QWidget* control : std::initializer_list<QWidget*>{addButton_, applyButton_, deleteButton_, newKeyEdit_,
                                                            newValueEdit_})
        control->setEnabled(on);
}

// Appends in the order of defs_.classes without clearing first, so it is meant to run once per
// dialog. The first entry is selected, or none when no class has this kind.
void EntityDialog::fillClasses(const char* kind) {
    for (const EntClass& entClass : defs_.classes)
        if (entClass.kind == kind) classCombo_->addItem(toQt(entClass.name));
    classCombo_->setCurrentIndex(classCombo_->count() > 0 ? 0 : -1);
}

int EntityDialog::findClassEntry(const std::string& name) const {
    // An exact name (letter case ignored) wins over an entry that merely begins with it, so
    // "misc_item" is not shown as a longer class listed before it.
    QString wanted = toQt(name);
    // Neither flag asks for matching case, so both searches ignore it. The result is -1 when both
    // fail, and the callers handle that.
    int found = classCombo_->findText(wanted, Qt::MatchFixedString);
    return found >= 0 ? found : classCombo_->findText(wanted, Qt::MatchStartsWith);
}

void EntityDialog::selectClass(const std::string& name) {
    int found = findClassEntry(name);
    if (found < 0) {
        // A class the definitions do not offer gets an entry of its own, so the combo shows the
        // entity's real class and not some other one.
        classCombo_->addItem(toQt(name));
        found = classCombo_->count() - 1;
    }
    classCombo_->setCurrentIndex(found);
}

// Gives the entity its class and keys without showing the dialog, for the automatic modes of
// RunEntityDialog(). The key list is not refilled, as nobody sees it.
void EntityDialog::applyDefaultClass(const std::string& defaultClass) {
    int found = findClassEntry(defaultClass);
    // An unknown default falls back to the first class offered.
    quietly([&] { classCombo_->setCurrentIndex(found >= 0 ? found : 0); });
    keys_.clearKeys();
    defs_.applyClass(currentClass(), keys_);
}

void EntityDialog::completeKeys() {
    // Keys the class defines and the entity lacks are listed empty, not with the class default.
    Entity defaults;
    defs_.applyClass(currentClass(), defaults);
    // The class is applied to a scratch entity, so values already set are not overwritten. If the
    // class defines "health" and "speed" and the entity has only "health" 50, it keeps 50 and
    // gains an empty "speed". "classname" is skipped so that it is never filled in blank.
    for (const KeyValue& pair : defaults.keys)
        if (pair.key != "classname" && !keys_.getKey(pair.key)) keys_.setKey(pair.key, "");
}

// Rebuilding drops the current row and selects no other, so after a change the user picks a key
// again before the next edit.
void EntityDialog::fillKeyList() {
    quietly([&] {
        keyList_->clear();
        for (const KeyValue& pair : keys_.keys) {
            // Hidden keys stay in keys_; they just cannot be picked here for changing or deleting.
            if (!listedKey(pair.key)) continue;
            // The whole key rides along, so a key with blanks in it is still the one edited.
            auto* row = new QTreeWidgetItem(keyList_, {toQt(pair.key), toQt(pair.value)});
            row->setData(0, Qt::UserRole, toQt(pair.key));
        }
    });
}

void EntityDialog::showClassDescription() {
    classDescription_->setPlainText(displayLines(defs_.classDescription(currentClass())));
}

// Read from the combo's text, so a name added by selectClass() comes back as it was given.
std::string EntityDialog::currentClass() const { return fromQt(classCombo_->currentText()); }

// Empty when no row is current; requireKey() tells that case apart by testing the row itself.
std::string EntityDialog::currentKey() const {
    const QTreeWidgetItem* row = keyList_->currentItem();
    return row ? fromQt(row->data(0, Qt::UserRole).toString()) : std::string();
}

// Fills key and returns true when a row is current. Otherwise it tells the user and returns false,
// and the caller must stop without touching keys_.
bool EntityDialog::requireKey(std::string& key) {
    if (!keyList_->currentItem()) {
        platform_.messageBox(this, kNoItemText, kNoItemCaption, MessageIcon::Information, MessageButtons::Ok);
        return false;
    }
    key = currentKey();
    return true;
}

void EntityDialog::classChanged() {
    // Nothing is carried over from the previous class: values entered for it are gone, even for
    // keys both classes share.
    keys_.clearKeys();
    defs_.applyClass(currentClass(), keys_);
    fillKeyList();
    showClassDescription();
}

void EntityDialog::keyClicked() {
    // Both value controls start off, so exactly one of them is on once a row has been loaded.
    // Clearing the combo can emit currentIndexChanged, whose handler calls choiceChanged() unless
    // settingUp_ is set.
    quietly([&] {
        valueEdit_->clear();
        valueEdit_->setEnabled(false);
        choiceCombo_->clear();
        choiceCombo_->setEnabled(false);
    });
    // The current row can be gone, for instance after the list was cleared; the value controls
    // then stay off.
    if (!keyList_->currentItem()) return;

    std::string key = currentKey();
    std::string value;
    keys_.getKey(key, &value);
    std::string entClass = currentClass();
    valueEdit_->setText(toQt(value));
    keyDescription_->setPlainText(displayLines(defs_.varDescription(entClass, key)));

    // A key with free text is typed in the edit. For a key with fixed choices the edit stays
    // disabled but still shows the stored value, and applyValue() reads it from there.
    if (defs_.varType(entClass, key) != kVarChoices) {
        valueEdit_->setEnabled(true);
        return;
    }
    quietly([&] {
        choiceCombo_->setEnabled(true);
        int selected = 0;  // the last choice holding the value, else the first
        std::string choiceValue, label;
        // Runs until choiceAt() reports no entry at i. With the value "1" and choices holding "0",
        // "1", "1", selected ends at 2.
        for (int i = 0; defs_.choiceAt(entClass, key, i, choiceValue, label); ++i) {
            choiceCombo_->addItem(toQt(label));
            if (choiceValue == value) selected = i;
        }
        choiceCombo_->setCurrentIndex(choiceCombo_->count() > 0 ? selected : -1);
    });
}

// Translates the chosen label into its stored value and puts that into the edit only; keys_
// changes when applyValue() runs.
void EntityDialog::choiceChanged() {
    std::string key;
    if (!requireKey(key)) return;
    std::string value;
    if (defs_.choiceValue(currentClass(), key, fromQt(choiceCombo_->currentText()), value))
        valueEdit_->setText(toQt(value));
}

// Serves typed values and choices alike, since both end up in valueEdit_.
void EntityDialog::applyValue() {
    std::string key;
    if (!requireKey(key)) return;
    keys_.setKey(key, limitText(fromQt(valueEdit_->text()), kMaxValue));
    fillKeyList();
}

void EntityDialog::deleteKey() {
    std::string key;
    if (!requireKey(key)) return;
    keys_.removeKey(key);
    fillKeyList();
}

void EntityDialog::addKey() {
    std::string key = limitText(fromQt(newKeyEdit_->text()), kMaxKeyName);
    std::string value = limitText(fromQt(newValueEdit_->text()), kMaxNewValue);
    // A key without a name would be written to the map as an empty string: nothing is added.
    if (key.empty()) return;
    // A false result is reported as the key limit being reached; the list is refreshed either way.
    if (!keys_.setKey(key, value))
        platform_.messageBox(this, formatText("En fazla %zu anahtar olabilir", Entity::kMaxKeys), kNoItemCaption,
                             MessageIcon::Information, MessageButtons::Ok);
    fillKeyList();
    // The refilled list has no current row, so the value controls stay off until one is chosen.
    valueEdit_->setEnabled(false);
    choiceCombo_->setEnabled(false);
}

bool RunEntityDialog(QWidget* parent, int mode, Entity& keys, const EntDefs& defs, const Options& options,
                     Platform& platform) {
    // Built even when it will not be shown, because applyDefaultClass() looks the class up in the
    // combo that the constructor fills.
    EntityDialog dialog(mode, keys, defs, platform, parent);
    if (mode == kEntityNewPoint && options.autodefentity) {
        dialog.applyDefaultClass(options.defentity);
        return true;
    }
    if (mode == kEntityNewBrush && options.autodefbrush) {
        dialog.applyDefaultClass(options.defbrush);
        return true;
    }
    // True only after "Tamam". Edits have been going into keys all along, so the result is the
    // caller's only sign of how the dialog ended.
    return dialog.exec() == QDialog::Accepted;
}
