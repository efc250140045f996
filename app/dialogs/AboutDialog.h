#pragma once
#include <QDialog>

inline constexpr int kAboutDialog = 177;

// An icon, two lines about the editor and "Tamam".
class AboutDialog : public QDialog {
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

void RunAboutDialog(QWidget* parent);
