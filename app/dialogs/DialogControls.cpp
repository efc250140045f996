/*
 * Small helpers shared by the dialogs: object names built from control numbers, standard button
 * rows, conversion between UTF-8 std::string and QString, byte-limited and printf-style text, and
 * a fixed-pitch font. They keep no state between calls.
 */
#include "app/dialogs/DialogControls.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QPushButton>

QString dialogName(int number) { return QStringLiteral("dlg%1").arg(number); }

QString controlName(int id) { return QStringLiteral("ctl%1").arg(id); }

void nameDialog(QWidget* dialog, int number, const char* caption) {
    dialog->setObjectName(dialogName(number));
    dialog->setWindowTitle(QString::fromUtf8(caption));
}

QWidget* makeOkCancel(QDialog* dialog, int okId, int cancelId, std::function<void()> onOk) {
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("Tamam"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Iptal"), QDialogButtonBox::RejectRole);
    ok->setObjectName(controlName(okId));
    cancel->setObjectName(controlName(cancelId));
    ok->setDefault(true);
    // Calling an empty std::function throws, so without a callback the button is wired to accept()
    // instead.
    if (onOk) QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, std::move(onOk));
    else QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QWidget* makeCloseButton(QDialog* dialog, const char* text, int id) {
    auto* buttons = new QDialogButtonBox(dialog);
    // The reject role makes the box emit rejected(), which is what the connection below listens
    // for.
    QPushButton* close = buttons->addButton(QString::fromUtf8(text), QDialogButtonBox::RejectRole);
    close->setObjectName(controlName(id));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

QString toQt(const std::string& text) { return QString::fromStdString(text); }

std::string fromQt(const QString& text) { return text.toStdString(); }

QString displayLines(const std::string& text) {
    QString lines = toQt(text);
    // Only the pair is replaced; a lone "\r" or "\n" stays as it is.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

std::string limitText(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    // The text is longer than maxBytes, so text[end] exists and is the first byte dropped. For "é"
    // after "a" (61 C3 A9) and a limit of 2, text[2] is A9, so end steps back to 1 and the result
    // is "a".
    size_t end = maxBytes;
    // Step back over continuation bytes so the cut falls before a whole character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up args, so the writing pass needs its own copy, made before it.
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    // A negative length means a formatting error; it gives an empty string, as does an empty
    // result.
    if (length > 0) {
        // One byte more for the terminating zero that vsnprintf writes; assign() leaves it out.
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, again);
        out.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(again);
    return out;
}

void useCourierFont(QWidget* widget) {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    widget->setFont(font);
}
