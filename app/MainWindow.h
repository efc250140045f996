#pragma once
#include <QMainWindow>
#include <functional>

// The main frame ("DivuDireor"): menu 111 above a client area in which the shell places the status
// bar, the bars, the splitter knob and the four views itself.
class MainWindow : public QMainWindow {
public:
    struct Handlers {
        std::function<void()> resized;           // client area changed size
        std::function<void(int code)> keyDown;   // virtual-key code
        std::function<void()> destroying;        // the window is closing for good
        std::function<bool()> mayClose;          // false keeps the window open
    };

    explicit MainWindow(Handlers handlers);

    QWidget* client() const { return client_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handlers handlers_;
    QWidget* client_;
    bool destroyed_ = false;
};
