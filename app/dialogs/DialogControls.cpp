#include "app/dialogs/DialogControls.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include <QFont>
#include <QWidget>

QString dialogName(int number) { return QStringLiteral("dlg%1").arg(number); }

QString controlName(int id) { return QStringLiteral("ctl%1").arg(id); }

void nameDialog(QWidget* dialog, int number, const char* caption) {
    dialog->setObjectName(dialogName(number));
    dialog->setWindowTitle(QString::fromUtf8(caption));
}

QString toQt(const std::string& text) { return QString::fromStdString(text); }

std::string fromQt(const QString& text) { return text.toStdString(); }

QString displayLines(const std::string& text) {
    QString lines = toQt(text);
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines;
}

std::string limitText(const std::string& text, size_t maxBytes) {
    if (text.size() <= maxBytes) return text;
    size_t end = maxBytes;
    // Step back over continuation bytes so the cut falls before a whole character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string formatText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out;
    if (length > 0) {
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
