#pragma once
#include <QWidget>
#include <functional>

// Hosts of the two bars. Their controls come from their own files; the shell only creates, places
// and closes the hosts.
//  - button bar: dialog 159 along the top of the main window's client area;
//  - tool bar: dialog 186 docked at the left or right, or dialog 193 as a floating tool window.
class BarHost : public QWidget {
public:
    static constexpr int kButtonBarHeight = 30;
    static constexpr int kToolBarWidth = 210;
    static constexpr int kFloatingHeight = 560;

    // A docked host or the button bar: a child of the client area. A floating host: a tool window of
    // the main window; closed reports the user closing it.
    BarHost(int dialogNumber, QWidget* parent, bool floating, std::function<void()> closed = {});
    int dialogNumber() const { return dialogNumber_; }
    // The light grey of the main window's client area.
    void useGreyBackground();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int dialogNumber_;
    std::function<void()> closed_;
};
