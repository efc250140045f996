#pragma once
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

class QComboBox;

// A drop-down list of sizes under a label (the hollow wall-thickness dialog 190 and the smooth
// cut-size dialog 207).
class SizeChoiceDialog : public QDialog {
public:
    SizeChoiceDialog(int number, const std::string& label, const std::vector<std::string>& choices,
                     size_t preselected, QWidget* parent = nullptr);

    // The entry shown in the list.
    std::string chosen() const;
    QComboBox* list() const { return list_; }

private:
    QComboBox* list_;
};

inline constexpr int kThicknessDialog = 190;
inline constexpr int kCutSizeDialog = 207;

// The sizes both dialogs offer, and the one preselected ("16").
const std::vector<std::string>& standardCutSizes();
inline constexpr size_t kStandardCutSizePreselected = 4;

// The chosen entry, or nothing on Cancel or closing. The label picks the dialog: "Duvar
// buyuklugu:" is 190 and every other label 207.
std::optional<std::string> RunSizeChoiceDialog(QWidget* parent, const std::string& label,
                                               const std::vector<std::string>& choices, size_t preselected);
// Wall thickness for hollow (190) and cut size for smooth (207): the chosen number, 0 on Cancel,
// on closing or when the entry does not start with a number.
int RunThicknessDialog(QWidget* parent);
int RunSizeDialog(QWidget* parent);
