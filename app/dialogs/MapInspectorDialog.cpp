/*
 * Saves a document to a file and shows the text that really reached the disk.
 * RunMapInspectorDialog saves first, reads the same path back and opens the dialog only when both
 * steps succeed; otherwise it shows a warning and returns.
 */
#include "app/dialogs/MapInspectorDialog.h"

#include <fstream>
#include <iterator>
#include <optional>

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "core/MapDocument.h"

namespace {
constexpr const char* kFileCaption = "DivuDireor";

// Binary mode keeps line ends as they are in the file. An empty file gives an empty string; only a
// failed open or read gives nullopt.
std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}
}  // namespace

MapInspectorDialog::MapInspectorDialog(const std::string& fileText, QWidget* parent) : QDialog(parent) {
    nameDialog(this, kMapInspectorDialog, "MAP Dosyasini incele");
    text_ = makeControl<QPlainTextEdit>(kInspectorText, this);
    useCourierFont(text_);
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setPlainText(displayLines(fileText));
    // Must follow setPlainText, which puts the cursor back at the start.
    text_->moveCursor(QTextCursor::End);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_, 1);
    layout->addWidget(makeCloseButton(this, "Kapat"));
    resize(640, 480);
}

void RunMapInspectorDialog(QWidget* parent, const MapDocument& document, const std::string& path,
                           Platform& platform) {
    // Returning here keeps an older file at the same path from being shown as the current
    // document.
    if (!document.save(path)) {
        platform.messageBox(parent, "Dosya kaydedilemedi: " + path, kFileCaption, MessageIcon::Warning,
                            MessageButtons::Ok);
        return;
    }
    std::optional<std::string> text = readWholeFile(path);
    if (!text) {
        platform.messageBox(parent, "Dosya acilamadi: " + path, kFileCaption, MessageIcon::Warning,
                            MessageButtons::Ok);
        return;
    }
    MapInspectorDialog dialog(*text, parent);
    dialog.exec();
}
