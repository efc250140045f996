#pragma once
#include <QWidget>
#include <functional>

// The small knob at the split centre ("TarnSplitter"). Dragging it with the left button moves the
// split point; the views follow only when the button is released.
class SplitterKnob : public QWidget {
public:
    static constexpr const char* kTooltip = "Bu noktayi surukleyerek merkezi ayarla";

    // moved: the cursor in the parent's coordinates while dragging; released: the drag ended.
    SplitterKnob(QWidget* parent, std::function<void(QPoint)> moved, std::function<void()> released);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void(QPoint)> moved_;
    std::function<void()> released_;
    bool dragging_ = false;
};
