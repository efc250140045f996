#pragma once
#include <functional>
#include <string>

#include <QString>

class QDialog;
class QWidget;

// Object names that carry a dialog's or a control's number, so tests and tooling find them:
// dialog 175 is "dlg175", control 1085 is "ctl1085". The buttons that end a dialog the way
// Enter and Escape do are controls 1 and 2.
QString dialogName(int number);
QString controlName(int id);
inline constexpr int kControlOk = 1;
inline constexpr int kControlCancel = 2;

// Creates a widget of type W under parent with the object name of control id.
template <typename W, typename... Args>
W* makeControl(int id, QWidget* parent, Args&&... args) {
    W* widget = new W(std::forward<Args>(args)..., parent);
    widget->setObjectName(controlName(id));
    return widget;
}

// Marks a dialog with its number and caption.
void nameDialog(QWidget* dialog, int number, const char* caption);
// "Tamam" (the default button, accepting) and "Iptal" (rejecting) with the given control numbers.
// With onOk, "Tamam" runs it instead and the dialog stays open.
QWidget* makeOkCancel(QDialog* dialog, int okId = kControlOk, int cancelId = kControlCancel,
                      std::function<void()> onOk = {});
// One button that closes the dialog as Escape does.
QWidget* makeCloseButton(QDialog* dialog, const char* text, int id = kControlCancel);

QString toQt(const std::string& text);
std::string fromQt(const QString& text);
// Texts formatted with "\r\n" line ends, shown in a Qt text widget.
QString displayLines(const std::string& text);
// The text cut to at most maxBytes bytes without splitting a UTF-8 character.
std::string limitText(const std::string& text, size_t maxBytes);
// printf-style formatting into a string of any length.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A monospaced "Courier New" font (another fixed-pitch face where that one is missing).
void useCourierFont(QWidget* widget);
