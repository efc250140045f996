#pragma once
#include <QWidget>

#include "app/toolpages/ToolPageContext.h"

// What every tool bar page shares: its dialog's object name, the context it works on, and keys
// that none of its controls took going to the shell's key handler.
class ToolPage : public QWidget {
public:
    ToolPage(int dialogNumber, const ToolPageContext& context, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Redraws the views and the status bar after an edit.
    void refresh() const;

    ToolPageContext context_;
};
