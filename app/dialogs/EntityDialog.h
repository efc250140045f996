#pragma once
#include <string>

#include <QDialog>

#include "core/Entity.h"

class EntDefs;
class Options;
class Platform;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// What the entity dialog is opened for; the mode decides the classes offered and what may change.
enum EntityDialogMode : int {
    kEntityNewBrush = 0,
    kEntityNewPoint = 1,
    kEntityEditBrush = 2,
    kEntityEditPoint = 3,
    kEntitySeveral = 4,
    kEntityWorld = 5
};

inline constexpr int kEntityDialog = 175;
// Control numbers of the entity dialog.
enum EntityDialogControl : int {
    kEntClassCombo = 1085,
    kEntKeyList = 1091,
    kEntOk = 1092,
    kEntCancel = 1093,
    kEntNewKey = 1094,
    kEntNewValue = 1095,
    kEntAdd = 1096,
    kEntValue = 1101,
    kEntChoices = 1102,
    kEntApply = 1103,
    kEntDelete = 1104,
    kEntKeyDescription = 1138,
    kEntClassDescription = 1139
};

// Edits a key list (the shell's dialog entity) in place: the class combo, the key list with
// free-text and choice editing, adding and deleting keys. "classname" and "origin" are never
// listed; the class combo decides "classname".
class EntityDialog : public QDialog {
public:
    // Sets everything up for the mode, filling or completing the keys as the mode asks.
    EntityDialog(int mode, Entity& keys, const EntDefs& defs, Platform& platform, QWidget* parent = nullptr);

    // The automatic default class of the new-entity modes: fills the keys from defaultClass (or the
    // first offered class when none matches) without showing anything.
    void applyDefaultClass(const std::string& defaultClass);

    // The control actions, as the buttons and lists call them.
    void classChanged();
    void keyClicked();
    void choiceChanged();
    void applyValue();
    void deleteKey();
    void addKey();

    // The class named in the class combo.
    std::string currentClass() const;
    // The key of the focused row; empty when no row has the focus.
    std::string currentKey() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void setUpForMode();
    int findClassEntry(const std::string& name) const;
    // Runs change without the list signals counting as the user's.
    template <typename Change>
    void quietly(Change change) {
        bool was = settingUp_;
        settingUp_ = true;
        change();
        settingUp_ = was;
    }
    void fillClasses(const char* kind);
    void selectClass(const std::string& name);
    void completeKeys();
    void fillKeyList();
    void showClassDescription();
    void enableEditing(bool on);
    bool requireKey(std::string& key);

    int mode_;
    Entity& keys_;
    const EntDefs& defs_;
    Platform& platform_;
    bool settingUp_ = false;

    QComboBox* classCombo_;
    QTreeWidget* keyList_;
    QLineEdit* valueEdit_;
    QComboBox* choiceCombo_;
    QPushButton* applyButton_;
    QPushButton* deleteButton_;
    QGroupBox* newKeyGroup_;
    QLineEdit* newKeyEdit_;
    QLineEdit* newValueEdit_;
    QPushButton* addButton_;
    QPlainTextEdit* keyDescription_;
    QPlainTextEdit* classDescription_;
};

// Runs dialog 175 on keys in the given mode; true for "Tamam", false for "Iptal" or closing. The keys
// hold the result either way. In the new-entity modes the option autodefentity (point) or
// autodefbrush (brush) applies the class defentity or defbrush at once and returns true unseen.
bool RunEntityDialog(QWidget* parent, int mode, Entity& keys, const EntDefs& defs, const Options& options,
                     Platform& platform);
