/*
 * Builds a row of sunken text fields with a progress bar among them, into which callers push new
 * values. The class keeps no copy of what it shows: the widgets hold the state, and the getters
 * read it back from them. Numbered fields are found again by object name, ctl plus the control
 * number.
 */
#include "app/StatusBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

namespace {
QLabel* makeField(QWidget* parent, QHBoxLayout* layout, int control, const char* text, int stretch) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    // fieldText looks the label up by this name, so both formats must stay the same.
    label->setObjectName(QString("ctl%1").arg(control));
    // Otherwise the label guesses whether its text is rich text, and the part in angle brackets of
    // a text like [<yok>] could be lost.
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::StyledPanel);
    label->setFrameShadow(QFrame::Sunken);
    layout->addWidget(label, stretch);
    return label;
}
}  // namespace

StatusBar::StatusBar(QWidget* parent) : QWidget(parent) {
    setObjectName("dialog173");
    setFont(QFont("Tahoma", 8));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(3);
    position_ = makeField(this, layout, 1099, "X:\tY:\tZ:\t", 3);
    selection_ = makeField(this, layout, 1098, "Secim: ", 2);
    className_ = makeField(this, layout, 1100, "[<yok>]", 2);
    size_ = makeField(this, layout, 1102, "Buyukluk:", 2);
    progress_ = new QProgressBar(this);
    progress_->setObjectName("ctl1133");
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    layout->addWidget(progress_, 2);
    notice_ = makeField(this, layout, 0, "", 3);
    notice_->setObjectName("notice");
    notice_->hide();
    layout->addWidget(notice_, 3);
    resize(width(), kHeight);
}

void StatusBar::setPositionText(const std::string& text) { position_->setText(QString::fromStdString(text)); }

void StatusBar::setSelection(int brushes, int entities) {
    selection_->setText(QString("Secim: %1 brush, %2 entity").arg(brushes).arg(entities));
}

void StatusBar::setClassName(const std::string& className) {
    className_->setText("[" + QString::fromStdString(className) + "]");
}

void StatusBar::setRegionSize(float x, float y, float z) {
    // Takes the magnitude and drops the fraction: -64.7 shows as 64.
    auto extent = [](float v) { return static_cast<int>(v < 0 ? -v : v); };
    size_->setText(QString("Buyukluk: %1x%2x%3").arg(extent(x)).arg(extent(y)).arg(extent(z)));
}

void StatusBar::setProgress(long done, long total) {
    int maximum, value;
    if (total <= 0) {
        // An empty file: an empty bar rather than Qt's busy indicator for a 0..0 range.
        maximum = 1;
        value = 0;
    } else if (total <= 100) {
        maximum = static_cast<int>(total);
        value = static_cast<int>(std::clamp(done, 0L, total));
    } else {
        maximum = 100;
        // Clamping first keeps the result within 0..100: 150 of 300 gives 15000 / 300 = 50, and
        // 400 of 300 gives 100.
        value = static_cast<int>(std::clamp(done, 0L, total) * 100 / total);
    }
    // Many calls land on the same percent, such as 500 to 509 of 1000, and return here without a
    // repaint.
    if (progress_->maximum() == maximum && progress_->value() == value) return;
    // The range goes first, since QProgressBar ignores a value outside its current range.
    progress_->setRange(0, maximum);
    progress_->setValue(value);
    // Loading runs on this thread: paint now, the event loop is not running meanwhile.
    progress_->repaint();
}

QString StatusBar::fieldText(int control) const {
    // The progress bar has a ctl name too but is no QLabel, so 1133 gives an empty string, as an
    // unknown number does.
    auto* label = findChild<QLabel*>(QString("ctl%1").arg(control));
    return label ? label->text() : QString();
}

QString StatusBar::noticeText() const { return notice_->text(); }

void StatusBar::setNotice(const std::string& text) {
    notice_->setText(QString::fromStdString(text));
    notice_->setVisible(!text.empty());
}

int StatusBar::progressValue() const { return progress_->value(); }
int StatusBar::progressMaximum() const { return progress_->maximum(); }
