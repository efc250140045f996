#pragma once
#include <functional>
#include <string>

#include <QDialog>

class Platform;
class QComboBox;
class QLineEdit;

inline constexpr int kBackgroundDialog = 223;
inline constexpr int kBackgroundView = 1223;
inline constexpr int kBackgroundPath = 1053;
inline constexpr int kBackgroundBrowse = 1224;
inline constexpr int kBackgroundApply = 1059;
inline constexpr int kBackgroundRemove = 1217;
inline constexpr int kBackgroundClose = 1215;

// What the background dialog does to the orthographic views, named by title ("XY", "YZ", "XZ").
struct BackgroundViews {
    // Shows the BMP at path behind the view; false (the old image kept) when it cannot be read.
    std::function<bool(const std::string& view, const std::string& path)> setImage;
    std::function<void(const std::string& view)> clearImage;
    std::function<void()> refresh;
};

// "Bacground sec": a view, a BMP path (typed or found with "Ara..."), "Uygula" and "Kaldir".
class BackgroundDialog : public QDialog {
public:
    BackgroundDialog(Platform& platform, BackgroundViews views, QWidget* parent = nullptr);

    void browse();
    void apply();
    void remove();
    // The title of the view chosen in the combo.
    std::string chosenView() const;
    QComboBox* viewCombo() const { return viewCombo_; }
    QLineEdit* pathEdit() const { return pathEdit_; }

private:
    Platform& platform_;
    BackgroundViews views_;
    QComboBox* viewCombo_;
    QLineEdit* pathEdit_;
};

void RunBackgroundDialog(QWidget* parent, Platform& platform, BackgroundViews views);
