#pragma once
#include <functional>
#include <optional>
#include <string>

#include <QDialog>

class EntDefs;
class Options;
class Platform;
class QCheckBox;
class QComboBox;
class QLineEdit;

inline constexpr int kSettingsDialog = 129;
// Control numbers of the settings dialog.
enum SettingsDialogControl : int {
    kSetBasePath = 1058,
    kSetBasePathBrowse = 1057,
    kSetOtdFile = 1061,
    kSetOtdFileBrowse = 1063,
    kSetTexCache = 1062,
    kSetGridSize = 1068,
    kSetGridsPerTick = 1069,
    kSetShowGridValues = 1110,
    kSetSnapToGrid = 1012,
    kSetGridBrightness = 1084,
    kSetColorScheme = 1136,
    kSetAutoDefEntity = 1107,
    kSetDefEntity = 1109,
    kSetShowEntNames = 1135,
    kSetAutoDefBrush = 1108,
    kSetDefBrush = 1089,
    kSetAutoSelect = 1088,
    kSetGrabFromCenter = 1097,
    kSetLockTex = 1111,
    kSetHandleSkew = 1090,
    kSetApply = 1059,
    kSetCancel = 1060
};

// What applying the settings sets off in the rest of the editor.
struct SettingsEffects {
    std::function<void()> reloadShaders;    // basepath changed: read the shader scripts again
    std::function<void()> refresh;          // the views and the status bar
    std::function<void(float)> gridChosen;  // after closing: the grid size with its menu mark
};

// Edits the options while the editor runs. The typed numbers are checked before anything is
// stored: a field that does not read as a number in its range is refused with a message and the
// dialog stays open. A number field left as it was shown keeps its option exactly (a fractional
// grid or a cache budget that is not a whole number of megabytes survives an unchanged apply).
class SettingsDialog : public QDialog {
public:
    SettingsDialog(Options& options, const EntDefs& defs, Platform& platform, SettingsEffects effects,
                   QWidget* parent = nullptr);

    void browseBasePath();
    void browseOtdFile();
    // "Uygula": stores the fields and closes, or tells what is wrong and stays open.
    void apply();

private:
    struct Numbers {
        int texcache;
        float smallgrid;
        int gridspertick;
    };
    void fillClasses(QComboBox* combo, const EntDefs& defs, const char* kind, const std::string& current);
    // The typed numbers, or nothing after telling the user which field is wrong.
    std::optional<Numbers> readNumbers();
    bool pathsFit();
    void refuse(QWidget* field, const std::string& text);

    Options& options_;
    Platform& platform_;
    SettingsEffects effects_;
    QLineEdit* basePath_;
    QLineEdit* otdFile_;
    QComboBox* texCache_;
    QComboBox* gridSize_;
    QComboBox* gridsPerTick_;
    QComboBox* colorScheme_;
    QComboBox* defEntity_;
    QComboBox* defBrush_;
    // The number fields' texts as they were filled in.
    QString shownTexCache_, shownGridSize_, shownGridsPerTick_;
};

// Runs the dialog modally; 1 when the settings were applied, 0 when it was cancelled.
int RunSettingsDialog(QWidget* parent, Options& options, const EntDefs& defs, Platform& platform,
                      const SettingsEffects& effects);
