#pragma once
#include <string>

#include <QDialog>

class MapDocument;
class Platform;
class QPlainTextEdit;

inline constexpr int kMapInspectorDialog = 178;
inline constexpr int kInspectorText = 1106;

// The map file text of a document, with the caret at its end, in a fixed-pitch font.
class MapInspectorDialog : public QDialog {
public:
    MapInspectorDialog(const std::string& fileText, QWidget* parent = nullptr);
    QPlainTextEdit* text() const { return text_; }

private:
    QPlainTextEdit* text_;
};

// Writes the document to path ("temp.map" in the working directory), reads the file back and shows
// it; the file stays. A file that cannot be written or read back is reported through the platform
// with its path, and nothing else is shown.
void RunMapInspectorDialog(QWidget* parent, const MapDocument& document, const std::string& path, Platform& platform);
