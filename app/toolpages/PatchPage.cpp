/*
 * Builds the patch page and turns its controls into changes to the selected patches. Content
 * changes pass through applyEdit, which runs a callback on the selection and then redraws;
 * editPatches wraps it for operations that work patch by patch. The two density sliders and the
 * triangle check box bypass that path, because they write display options instead of map content.
 * Menu items arrive as positions, so the caption arrays and the code that decodes a position must
 * keep the same order. The scale and offset boxes are read only when their apply button is
 * pressed.
 */
#include "app/toolpages/PatchPage.h"

#include <charconv>
#include <cmath>
#include <string>

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/toolpages/FieldNumbers.h"
#include "app/toolpages/PageControls.h"
#include "app/toolpages/PageLayout.h"
#include "edit/PatchEdit.h"
#include "patch/PatchGridEdit.h"
#include "resources/Options.h"
#include "tools/ToolContext.h"

namespace {
// The captions double as keys: placePrimitive passes the chosen text itself to
// createPatchPrimitive, so rewording one changes the shape that is asked for.
constexpr const char* kShapes[] = {"Arch", "Bevel", "Cylinder", "Planar"};  // sorted
// The order is not symmetrical: head comes second for rows but first for columns. menuRows and
// menuAtHead decode the position, and kRemoveItems has to follow the same order.
constexpr const char* kAddItems[] = {"2 rows to end", "2 rows to head", "2 columns to head", "2 columns to end"};
constexpr const char* kRemoveItems[] = {"2 rows from end", "2 rows from head", "2 columns from head",
                                        "2 columns from end"};
// The position in this list, 0 to 3, is handed to capSelectedPatches as the edge.
constexpr const char* kCapItems[] = {"Edge1", "Edge2", "Edge3", "Edge4"};
constexpr const char* kCapTextureItems[] = {"XY", "XZ", "YZ", "Otomatik"};
// Parallel to kCapTextureItems: each plane is paired with the axis it leaves out, so "XY" at
// position 0 gives Z and "YZ" at position 2 gives X.
constexpr CapProjection kCapProjections[] = {CapProjection::Z, CapProjection::Y, CapProjection::X,
                                             CapProjection::Automatic};
// Limits the arrows only. A larger number can still be typed in the field, and the field is what
// scaleAndOffset reads.
constexpr int kSpinLimit = 1000;
// The boxes hold percentages; 100 becomes 1.0 and 25 becomes 0.25.
constexpr float kPercent = 0.01f;
constexpr const char* kNeedRegion = "Once bir alan seciniz";
constexpr const char* kNotFinite = "Gecersiz sayi!";

// Object name built from the control number, so 5 gives "ctl5".
QString name(int control) { return QString("ctl%1").arg(control); }

// Item i of the add and remove menus: rows or columns, at the head or the end.
bool menuRows(int item) { return item < 2; }
// Item 2, "2 columns to head", is false in menuRows and true here; item 3 is false in both, which
// means columns at the end.
bool menuAtHead(int item) { return item == 1 || item == 2; }

// What a Scale or Offset box holds. "%f" would read "inf", "nan" and numbers past the float range
// as infinite or undefined values, which would end up in the map's texture coordinates: such a box
// is refused. A box that does not start with a number counts as the box's default.
enum class BoxReading { Number, Unreadable, Refused };

// Parses the longest leading number and ignores what follows, so "12abc" reads as 12. Empty text
// and "abc" are Unreadable, while "inf", "nan" and "1e99" are Refused. On a parse error value is
// left unwritten, so the caller must supply one before using it.
BoxReading readBox(const QString& text, float& value) {
    const std::string bytes = text.trimmed().toStdString();
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    if (first != last && *first == '+') ++first;  // from_chars takes no plus sign
    const auto [end, error] = std::from_chars(first, last, value);
    // Has to come before the general error test, which would otherwise report "1e99" as Unreadable
    // and let the default silently replace it. A number too small for a float, such as "1e-99",
    // ends up here as well.
    if (error == std::errc::result_out_of_range) return BoxReading::Refused;
    if (error != std::errc() || end == first) return BoxReading::Unreadable;
    // from_chars accepts "inf" and "nan" without an error, so they have to be caught after the
    // parse.
    return std::isfinite(value) ? BoxReading::Number : BoxReading::Refused;
}
}  // namespace

PatchPage::PatchPage(const ToolPageContext& context, QWidget* parent) : ToolPage(221, context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);
    // Creates a push button but leaves its placement to the caller. An empty action is not
    // connected, since calling an empty std::function on a click would throw; the two cap buttons
    // rely on this and connect themselves afterwards.
    auto button = [this](int control, const char* caption, const char* tooltip, const std::function<void()>& action) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name(control));
        if (tooltip) b->setToolTip(tooltip);
        if (action) connect(b, &QPushButton::clicked, this, action);
        return b;
    };

    auto* objects = new QGroupBox("Objeler", this);
    auto* objectRow = new QHBoxLayout(objects);
    shape_ = new QComboBox(objects);
    shape_->setObjectName(name(kPatchShape));
    for (const char* shape : kShapes) shape_->addItem(shape);
    shape_->setCurrentIndex(0);
    objectRow->addWidget(shape_, 1);
    objectRow->addWidget(button(kPatchPlace, "Koy", "Objeyi secili bolgeye koy", [this] { placePrimitive(); }));
    column->addWidget(objects);

    // The item is captured by value, and the same position picks both the caption and the
    // operation: item 1 adds rows at the head, item 3 adds columns at the end.
    addMenu_ = makePopupMenu("menu221", kAddItems, this, [this](int item) {
        editPatches(menuRows(item) ? "Satir Ekle" : "Sutun Ekle", [item](Patch& p) {
            return menuRows(item) ? addPatchRows(p, menuAtHead(item)) : addPatchColumns(p, menuAtHead(item));
        });
    });
    removeMenu_ = makePopupMenu("menu222", kRemoveItems, this, [this](int item) {
        editPatches(menuRows(item) ? "Satir Kaldir" : "Sutun Kaldir", [item](Patch& p) {
            return menuRows(item) ? removePatchRows(p, menuAtHead(item)) : removePatchColumns(p, menuAtHead(item));
        });
    });
    capMenu_ = makePopupMenu("menu223", kCapItems, this, [this](int edge) { capEdges(edge); });
    capTextureMenu_ = makePopupMenu("menu224", kCapTextureItems, this, [this](int item) {
        applyEdit("Cap Desen", [this, item](Selection& selection) {
            const PatchEditReport report = capTextureSelection(selection, kCapProjections[item]);
            // The message is shown whether or not anything changed; only the changed count decides
            // what applyEdit is told.
            if (!report.message.empty() && context_.showImportantMessage) context_.showImportantMessage(report.message);
            return report.changed > 0;
        });
    });

    auto* grid = new QGridLayout();
    grid->setSpacing(2);
    grid->addWidget(button(kPatchAdd, "Ekle...", "Secili patchlere satir/sutun ekle",
                           [this] { addMenu_->popup(QCursor::pos()); }), 0, 0);
    grid->addWidget(button(kPatchRemove, "Kaldir...", "Secili patchlerden satir/sutun cikar",
                           [this] { removeMenu_->popup(QCursor::pos()); }), 0, 1);
    grid->addWidget(button(kPatchInvert, "Ters Cevir", "Secili patchleri ters cevir(bakis yonu)",
                           [this] { editPatches("Ters Cevir", invertPatch); }), 1, 0);
    grid->addWidget(button(kPatchTranspose, "Transpoz", "Secili patchlerin satir/sutun sayisini cevir",
                           [this] { editPatches("Transpoz", transposePatch); }), 1, 1);
    column->addLayout(grid);

    // The rows flag selects the option behind each slider: patchtess_n when true, patchtess_m when
    // false. setDensity makes the same choice.
    const struct {
        int control;
        const char* label;
        const char* tooltip;
        bool rows;
    } sliders[] = {
        {kPatchRowDetail, "r-Detay", "Patch'lerin satir yonunde 'ucgenlesme' yogunlugu", true},
        {kPatchColumnDetail, "c-Detay", "Patch'lerin sutun yonunde 'ucgenlesme' yogunlugu", false},
    };
    for (const auto& entry : sliders) {
        auto* row = new QHBoxLayout();
        row->addWidget(new QLabel(entry.label, this));
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(name(entry.control));
        slider->setToolTip(entry.tooltip);
        // The range must be set before the value, which is clamped to whatever range is in force
        // at the time. An option outside the limits therefore shows as the nearest limit, and the
        // option itself stays as it is until the thumb is dragged.
        slider->setRange(Options::kMinPatchTessellation, Options::kMaxPatchTessellation);
        slider->setPageStep(3);
        if (context_.options) slider->setValue(entry.rows ? context_.options->patchtess_n : context_.options->patchtess_m);
        // Only a drag of the thumb changes the density; a click on the track does not.
        const bool rows = entry.rows;
        connect(slider, &QSlider::sliderMoved, this, [this, rows](int position) { setDensity(rows, position); });
        row->addWidget(slider, 1);
        column->addLayout(row);
    }
    auto* triangles = new QCheckBox("Ucgenleri Goster", this);
    triangles->setObjectName(name(kPatchShowTriangles));
    triangles->setToolTip("Patch'lerin ters ucgenlerini ciz");
    triangles->setChecked(context_.options && context_.options->showpatchtris);
    // Connected after setChecked, so setting the initial state neither writes the option nor
    // redraws.
    connect(triangles, &QCheckBox::toggled, this, [this](bool on) {
        if (context_.options) context_.options->showpatchtris = on;
        refresh();
    });
    column->addWidget(triangles);

    auto* texturing = new QGridLayout();
    texturing->setSpacing(2);
    texturing->addWidget(button(kPatchFlipV, "Flip V", "Secili patch'lerin satir yonundeki desenlemesini ters cevir",
                                [this] { editPatches("Desen Cevirme", flipPatchTextureS); }), 0, 0);
    texturing->addWidget(button(kPatchFlipH, "Flip H", "Secili patch'lerin sutun yonundeki desenlemesini ters cevir",
                                [this] { editPatches("Desen Cevirme", flipPatchTextureT); }), 0, 1);
    // The two flags of fitPatchTexture choose the directions: this button sets only the second,
    // Fit H only the first, and Fit both.
    texturing->addWidget(button(kPatchFitV, "Fit V", "Secili patch'lerin satir yonundeki desenlemesini tam sigdir",
                                [this] { editPatches("Desen Sigdirma", [](Patch& p) { return fitPatchTexture(p, false, true); }); }),
                         1, 0);
    texturing->addWidget(button(kPatchFitH, "Fit H", "Secili patch'lerin sutun yonundeki desenlemesini tam sigdir",
                                [this] { editPatches("Desen Sigdirma", [](Patch& p) { return fitPatchTexture(p, true, false); }); }),
                         1, 1);
    texturing->addWidget(button(kPatchFit, "Fit", "Secili patch'lerin desenlemesini tam sigdir",
                                [this] { editPatches("Desen Sigdirma", [](Patch& p) { return fitPatchTexture(p, true, true); }); }),
                         2, 0);
    texturing->addWidget(button(kPatchNatural, "Dogal", "Secili patch'lerin desenlemesini 'dogal' yap", [this] {
                             // Works on the whole selection in one call instead of patch by patch,
                             // so it goes to applyEdit directly.
                             applyEdit("Dogal Desen", [](Selection& s) { return naturalTextureSelection(s) > 0; });
                         }), 2, 1);
    // Both cap buttons are made without an action because their handlers need the button pointer,
    // to open the menu at its position.
    QPushButton* capTexture = button(kPatchCapTexture, "Cap", "Secili patch'lerin desenlemesini 'cap' yap", {});
    QPushButton* cap = button(kPatchCap, "Cap Olustur", "Secili patch'lerin kenarlarina cap yap", {});
    connect(capTexture, &QPushButton::clicked, this, [this, capTexture] { popupAt(capTexture, capTextureMenu_); });
    connect(cap, &QPushButton::clicked, this, [this, cap] { popupAt(cap, capMenu_); });
    texturing->addWidget(capTexture, 3, 0);
    texturing->addWidget(cap, 3, 1);
    column->addLayout(texturing);

    auto* boxes = new QGridLayout();
    boxes->setSpacing(2);
    // Each entry carries the address of a member pointer, so the loop below creates the field and
    // also stores it where scaleAndOffset will look for it. The start values match the fallbacks
    // used there.
    const struct {
        const char* label;
        QLineEdit** field;
        int control, spinControl, start;
    } fields[] = {
        {"ScaleH", &scaleH_, kPatchScaleH, kPatchScaleHSpin, 100},
        {"ScaleV", &scaleV_, kPatchScaleV, kPatchScaleVSpin, 100},
        {"OffsetH", &offsetH_, kPatchOffsetH, kPatchOffsetHSpin, 0},
        {"OffsetV", &offsetV_, kPatchOffsetV, kPatchOffsetVSpin, 0},
    };
    int row = 0;
    for (const auto& entry : fields) {
        boxes->addWidget(new QLabel(entry.label, this), row, 0);
        auto* field = new QLineEdit(QString::number(entry.start), this);
        field->setObjectName(name(entry.control));
        *entry.field = field;
        boxes->addWidget(field, row, 1);
        auto* spin = new ArrowSpin(this);
        spin->setObjectName(name(entry.spinControl));
        spin->setRange(-kSpinLimit, kSpinLimit);
        // Set before the signals are connected, so it does not write back into the field.
        spin->setValue(entry.start);
        // The spin is the field's buddy: a step writes its position into the field.
        connect(spin, &QSpinBox::valueChanged, field, [field](int position) { field->setText(QString::number(position)); });
        // The reverse direction: typed text moves the spin, so the next arrow step continues from
        // the typed number. Text that gives no integer leaves the spin where it was.
        connect(field, &QLineEdit::textChanged, spin, [spin](const QString& text) {
            if (const auto value = readFieldInt(text)) {
                // Without the blocker the spin would answer by rewriting the field during typing:
                // 2500 would be clamped to 1000 and the text replaced by "1000".
                const QSignalBlocker quiet(spin);
                spin->setValue(*value);
            }
        });
        boxes->addWidget(spin, row, 2);
        ++row;
    }
    column->addLayout(boxes);
    column->addWidget(button(kPatchApply, "Uygula", nullptr, [this] { scaleAndOffset(); }));
    column->addStretch(1);
    // Must stay last, because it finds only the buttons and fields that already exist as children
    // of the page.
    fitToolBarWidth(*this);
}

// Menus 223 and 224 open at their button's top-left corner.
void PatchPage::popupAt(QPushButton* button, QMenu* menu) { menu->popup(button->mapToGlobal(QPoint(0, 0))); }

// The edit callback returns whether it changed anything. It is captured by reference and its
// result is read right after tools->edit returns, so this relies on the callback running within
// that call. Without tools or a selection nothing happens, not even a redraw; otherwise the page
// redraws even when nothing changed.
void PatchPage::applyEdit(const char* caption, const std::function<bool(Selection&)>& edit) {
    if (!context_.tools || !context_.tools->selection) return;
    Selection& selection = *context_.tools->selection;
    bool changed = false;
    context_.tools->edit(caption, [&] { changed = edit(selection); });
    // The editor raises the revision of what it records; without one the page does.
    if (changed && !context_.tools->editor) selection.document.touch();
    refresh();
}

// The callback is applied to single patches and returns whether it changed that one; a count above
// zero makes the whole edit count as a change.
void PatchPage::editPatches(const char* caption, const std::function<bool(Patch&)>& edit) {
    applyEdit(caption, [&edit](Selection& selection) { return editSelectedPatches(selection, edit) > 0; });
}

void PatchPage::placePrimitive() {
    if (!context_.tools) return;
    const ToolState& state = context_.tools->state;
    // The anchor and corner are used only while a region is held; in any other state the user gets
    // a message and no edit is started.
    if (state.regionState != ToolState::kRegionHeld) {
        if (context_.showImportantMessage) context_.showImportantMessage(kNeedRegion);
        return;
    }
    const std::string shape = shape_->currentText().toStdString();
    applyEdit("Patch Koy", [&](Selection& selection) {
        return createPatchPrimitive(selection, shape, state.regionAnchor, state.regionCorner, state.currentTexture);
    });
}

void PatchPage::capEdges(int edge) {
    applyEdit("Cap Olustur", [this, edge](Selection& selection) {
        const PatchEditReport report = capSelectedPatches(selection, edge);
        if (!report.message.empty() && context_.showImportantMessage) context_.showImportantMessage(report.message);
        return report.changed > 0;
    });
}

// Reads all four boxes before touching a patch, so one refused box cancels the whole operation.
// With "50", an empty box, "25" and "0" the patches get 0.5, 1.0, 0.25 and 0: the empty scale
// falls back to 100 before the division.
void PatchPage::scaleAndOffset() {
    const struct {
        QLineEdit* field;
        float fallback;
    } boxes[] = {{scaleH_, 100.0f}, {scaleV_, 100.0f}, {offsetH_, 0.0f}, {offsetV_, 0.0f}};
    float values[4];
    for (int i = 0; i < 4; ++i) {
        switch (readBox(boxes[i].field->text(), values[i])) {
        case BoxReading::Number: break;
        case BoxReading::Unreadable: values[i] = boxes[i].fallback; break;
        case BoxReading::Refused:
            if (context_.showImportantMessage) context_.showImportantMessage(kNotFinite);
            return;
        }
        // Fallbacks are percentages too, so they are scaled along with the numbers that were read.
        values[i] *= kPercent;
    }
    editPatches("Desen Olcek", [&values](Patch& p) {
        return scalePatchTexture(p, values[0], values[1], values[2], values[3]);
    });
}

// Changes how finely patches are divided, without going through applyEdit.
void PatchPage::setDensity(bool rows, int density) {
    // Tested before the option is written, so that the option never changes without the
    // selection's settings following it.
    if (!context_.options || !context_.tools || !context_.tools->selection) return;
    int& option = rows ? context_.options->patchtess_n : context_.options->patchtess_m;
    // Skips the rebuild of the patch meshes when the thumb reports the density already in use.
    if (density == option) return;
    option = density;
    Selection& selection = *context_.tools->selection;
    // Both densities are copied, not just the one that moved, so the settings match the options
    // before the patches are divided again.
    selection.settings.patchTessN = context_.options->patchtess_n;
    selection.settings.patchTessM = context_.options->patchtess_m;
    // Only the meshes change, not the map's content.
    selection.document.retessellatePatches(selection.settings.patchTessN, selection.settings.patchTessM);
    refresh();
}
