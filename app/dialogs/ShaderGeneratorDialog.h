#pragma once
#include <string>

#include <QDialog>

class Options;
class Platform;
class QLineEdit;

inline constexpr int kShaderGeneratorDialog = 222;
inline constexpr int kShaderRelativePath = 1206;
inline constexpr int kShaderDirectory = 1207;
inline constexpr int kShaderBrowse = 1035;

// Writes a standard shader script for the images of a folder: the folder (starting at basepath),
// the path of the images relative to the base directory, "..." to browse for the folder.
class ShaderGeneratorDialog : public QDialog {
public:
    ShaderGeneratorDialog(const Options& options, Platform& platform, QWidget* parent = nullptr);

    void browse();
    // OK: generates the script and tells how many shaders it holds; the dialog stays open.
    void generate();
    QLineEdit* relativePath() const { return relativePath_; }
    QLineEdit* directory() const { return directory_; }

private:
    Platform& platform_;
    QLineEdit* relativePath_;
    QLineEdit* directory_;
};

void RunShaderGeneratorDialog(QWidget* parent, const Options& options, Platform& platform);
