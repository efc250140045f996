#pragma once
#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;

// The status bar along the bottom of the main window (dialog 173): cursor position (1099),
// selection counts (1098), class of the selection (1100), region size (1102) and the load
// progress bar (1133).
class StatusBar : public QWidget {
public:
    static constexpr int kHeight = 22;

    explicit StatusBar(QWidget* parent);

    void setPositionText(const std::string& text);
    void setSelection(int brushes, int entities);
    void setClassName(const std::string& className);
    void setRegionSize(float x, float y, float z);
    // Loader progress: the range is 0..total up to 100, else 0..100 with done scaled to it.
    void setProgress(long done, long total);
    // A lasting notice (an autosave that could not be written); hidden while empty.
    void setNotice(const std::string& text);

    QString fieldText(int control) const;
    QString noticeText() const;
    int progressValue() const;
    int progressMaximum() const;

private:
    QLabel* position_;
    QLabel* selection_;
    QLabel* className_;
    QLabel* size_;
    QProgressBar* progress_;
    QLabel* notice_;
};
