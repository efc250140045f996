/*
 * Builds the button bar as one row of controls and keeps its mode and selection-kind buttons in
 * step with the shell. A click goes through a wrapper that refreshes the views and then calls the
 * shell or a mesh operation; the handlers set no button's look themselves. That is done by the two
 * show functions, which find their buttons by object name. The bar must therefore be filled before
 * they have any effect, and filling ends by calling both.
 */
#include "app/ButtonBar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

#include "app/BarPictures.h"
#include "app/EditorGlobals.h"
#include "app/Shell.h"
#include "app/ToolBarHost.h"
#include "app/toolpages/MeshPage.h"

namespace {
// An entry's position in the table below is its work mode: the same index goes to workModePicture,
// SetWorkMode and the check mark. Reordering the entries would tie buttons to the wrong modes.
struct ModeButton {
    int control;
    const char* tooltip;
};
// In work-mode order.
constexpr ModeButton kModeButtons[] = {
    {kBarModify, "Edit etme modu"},          {kBarPlaceEntity, "Entity koyma modu"},
    {kBarPlaceBrush, "Obje olusturma modu"}, {kBarApplyTexture, "Desen operasyon modu"},
    {kBarCut, "Brush kesme modu"},
};

struct OptionBox {
    int control;
    const char* caption;
    const char* tooltip;
    // Points to a member of Options, not to a value, so one loop can read and write a different
    // flag for each box.
    bool Options::*option;
};
constexpr OptionBox kOptionBoxes[] = {
    {kBarLockTexture, "Desen Kilidi", "Desen Kilidi(Brushlar tasinirken/dondurulurken desenlerin sabit kalmasi)",
     &Options::locktex},
    {kBarAutoSelect, "Oto Secim", "Fare'nin sol tusu birakilinca otomatik secme", &Options::autoselect},
    {kBarGrabFromCentre, "Merkezden", "Objeleri merkezlerinden secme", &Options::grabfromcenter},
    {kBarHandleSkew, "Skew", "Skew icin kulp kullanma", &Options::handleskew},
    {kBarWorldOrient, "Dunya Desen", "Olusan brush desenlerinin otomatik olarak dunya ayarli baslamasi",
     &Options::worldorient},
};

// The only link between a control number and its widget: kBarCut is found as "ctl1093". Creation
// and lookup both use it, so they cannot drift apart.
QString controlName(int control) { return QString("ctl%1").arg(control); }

QToolButton* makeButton(QWidget& bar, QHBoxLayout& row, int control, const QIcon& picture) {
    auto* button = new QToolButton(&bar);
    button->setObjectName(controlName(control));
    button->setIcon(picture);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    row.addWidget(button);
    return button;
}

void separate(QHBoxLayout& row) { row.addSpacing(10); }
}  // namespace

void fillButtonBar(Shell& shell, QWidget& bar) {
    auto* row = new QHBoxLayout(&bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    // Every command of the bar first refreshes the views and the status bar.
    auto command = [&shell](std::function<void(Shell&)> action) {
        // The returned handler owns its action but holds the shell by reference, so the shell must
        // outlive the bar.
        return [&shell, action = std::move(action)] {
            shell.RefreshViewsAndStatus();
            action(shell);
        };
    };

    for (int mode = 0; mode < static_cast<int>(std::size(kModeButtons)); ++mode) {
        QToolButton* button = makeButton(bar, *row, kModeButtons[mode].control, workModePicture(mode));
        // Qt flips a checkable button by itself on a click; showWorkModeOnButtonBar puts the marks
        // right again.
        button->setCheckable(true);
        // The mark follows the work mode, not the click.
        QObject::connect(button, &QToolButton::clicked,
                         command([mode](Shell& s) { s.SetWorkMode(mode); }));
        shell.AddTooltip(&bar, kModeButtons[mode].control, kModeButtons[mode].tooltip);
    }
    separate(*row);
    // Starts without a picture; the call at the end of this function sets it.
    QToolButton* kind = makeButton(bar, *row, kBarSelectionKind, QIcon());
    QObject::connect(kind, &QToolButton::clicked, command([](Shell& s) { s.CycleSelectionKind(); }));
    shell.AddTooltip(&bar, kBarSelectionKind, "Edit edilecek aktif hedef");
    separate(*row);

    for (const OptionBox& box : kOptionBoxes) {
        auto* check = new QCheckBox(QString::fromUtf8(box.caption), &bar);
        check->setObjectName(controlName(box.control));
        // The member pointer applies to shell.globals.options, as the dots bind tighter than the
        // .* operator.
        check->setChecked(shell.globals.options.*box.option);
        const auto option = box.option;
        // clicked comes only from the user's action, not from setChecked, so setting the box from
        // code does not write the option back.
        QObject::connect(check, &QCheckBox::clicked, command([check, option](Shell& s) {
                             // The option is stored first, so that SyncEditSettings runs with the
                             // new value in place. Qt has already flipped the box when clicked
                             // arrives, so isChecked is the new state.
                             s.globals.options.*option = check->isChecked();
                             s.SyncEditSettings();
                         }));
        row->addWidget(check);
        shell.AddTooltip(&bar, box.control, box.tooltip);
    }
    separate(*row);

    // Converting to meshes: the mesh page's operations, then the region shows the new bounds.
    const struct {
        int control;
        QIcon picture;
        const char* tooltip;
        void (*convert)(const ToolPageContext&);
    } converts[] = {
        {kBarBrushToMesh, brushToMeshPicture(), "Secili brush'i mesh yap", meshBrushesToMeshes},
        {kBarPatchToMesh, patchToMeshPicture(), "Secili patch'i secili cozunurlukte mesh yap", meshPatchesToMeshes},
    };
    for (const auto& entry : converts) {
        // Copied because the table is local to this function while the handler runs long after it;
        // a captured reference to entry would dangle.
        const auto convert = entry.convert;
        QObject::connect(makeButton(bar, *row, entry.control, entry.picture), &QToolButton::clicked,
                         command([convert](Shell& s) {
                             // The context is built at each click, so the conversion works from
                             // the shell's state at that moment.
                             convert(toolPageContext(s));
                             s.ShowBounds();
                         }));
        shell.AddTooltip(&bar, entry.control, entry.tooltip);
    }
    separate(*row);

    auto* message = new QLineEdit(&bar);
    message->setObjectName(controlName(kBarImportantMessage));
    message->setReadOnly(true);
    message->setFocusPolicy(Qt::NoFocus);
    // The stretch of 1 gives the field all the width the other controls leave.
    row->addWidget(message, 1);
    shell.AddTooltip(&bar, kBarImportantMessage, "Onemli mesajlar");

    // Must follow the creation of the buttons, since both functions look them up among the bar's
    // children.
    showWorkModeOnButtonBar(bar, shell.state.view.workMode);
    showSelectionKindOnButtonBar(bar, shell.state.view.selectionKind);
}

// Goes over all five buttons, so exactly one ends up checked, or none for a mode outside the
// table. setChecked does not emit clicked, so this cannot run a mode command again.
void showWorkModeOnButtonBar(QWidget& bar, int mode) {
    for (int i = 0; i < static_cast<int>(std::size(kModeButtons)); ++i)
        if (auto* button = bar.findChild<QToolButton*>(controlName(kModeButtons[i].control)))
            button->setChecked(i == mode);
}

void showSelectionKindOnButtonBar(QWidget& bar, int kind) {
    auto* button = bar.findChild<QToolButton*>(controlName(kBarSelectionKind));
    if (!button) return;
    const int picture = selectionKindPictureIndex(kind);
    button->setIcon(selectionKindPicture(picture));
    // Records the picture number on the button, because an icon cannot be asked which picture it
    // holds.
    button->setProperty("picture", picture);
}

// Also null when the bar has not been filled yet, so callers check the result in either case.
QLineEdit* importantMessageField(QWidget* bar) {
    return bar ? bar->findChild<QLineEdit*>(controlName(kBarImportantMessage)) : nullptr;
}
