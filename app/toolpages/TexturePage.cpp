/*
 * Edits the tools' current texture and applies it to the selected faces or brushes. The values
 * live in the tool state; the widgets are a view of it that showCurrentTexture rewrites. Fields
 * and spins are tied both ways: typing moves a spin silently, while a spin writes its field and
 * applies at once. Applying reads the fields into the current texture, shows it again and then
 * runs a named edit on the document. The shader tree and the mode buttons write to the same tool
 * state. Handlers that need the tools return early without them.
 */
#include "app/toolpages/TexturePage.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/toolpages/FieldNumbers.h"
#include "app/toolpages/PageControls.h"
#include "app/toolpages/PageLayout.h"
#include "app/toolpages/TexturePreview.h"
#include "edit/Selection.h"
#include "resources/Options.h"
#include "resources/TexDir.h"
#include "tools/ToolContext.h"

namespace {
// Indexed by the state's textureOp, 0 to 5. kOperationItems words the same six operations for the
// menu, so both tables must keep the same order.
constexpr const char* kOperationCaptions[] = {"Desen Sec.", "Param Sec.", "Yuzu Sec.",
                                              "Yon Uyg.",   "Param Uyg.", "Desen Uyg."};
constexpr const char* kOperationItems[] = {"Deseni Sec",    "Param. Sec",    "Yuzu Sec",
                                           "Yonunu Ayarla", "Param. Uygula", "Deseni Uygula"};
constexpr const char* kOrientationItems[] = {"Yuz", "Dunya", "Goruntu"};
constexpr int kScaleSpinLimit = 9999;  // a typed scale moves its spin at most this far

QString name(int control) { return QString("ctl%1").arg(control); }

// "%d" of the value truncated toward zero; values past the int range show its ends.
QString truncatedText(float value) {
    // Limited before the cast, since converting a floating value outside the int range is
    // undefined. It is done in double because float cannot hold 2147483647 exactly. So -3.7 shows
    // as -3 and 1e12 as 2147483647.
    const double limited = std::clamp(static_cast<double>(value), -2147483648.0, 2147483647.0);
    return QString::number(static_cast<int>(limited));
}

// A typed scale as its spin's position: x 100, rounded by adding 0.5 and truncating.
int scaleSpinPosition(float scale) {
    // For example 0.25 gives 25.5 and so position 25, while 200 gives 20000.5 and is held at 9999.
    // Clamping comes before the cast to keep it within int.
    const double position = std::clamp(static_cast<double>(scale) * 100.0 + 0.5, -double(kScaleSpinLimit),
                                       double(kScaleSpinLimit));
    return static_cast<int>(position);
}
}  // namespace

TexturePage::TexturePage(const ToolPageContext& context, QWidget* parent) : ToolPage(117, context, parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(3);

    preview_ = new TexturePreview(context_.imageCache, [this] { return previewPath(); }, this);
    preview_->setFixedHeight(128);
    // The browser runs modally and may change the current texture, so the widgets are rewritten
    // once it returns.
    preview_->clicked = [this] {
        if (context_.browseTextures) context_.browseTextures();
        showCurrentTexture();
    };
    column->addWidget(preview_);
    name_ = new QLineEdit(this);
    name_->setObjectName(name(kTexName));
    name_->setReadOnly(true);
    column->addWidget(name_);

    auto* grid = new QGridLayout();
    grid->setSpacing(2);
    // Each row points at the members that the loop below fills. The connections further down use
    // those members, so the loop has to run first.
    const struct {
        const char* label;
        QLineEdit** field;
        int control;
        QSpinBox** spin;
        int spinControl, minimum, maximum;
    } fields[] = {
        {"U Scale:", &uScale_, kTexUScale, &uScaleSpin_, kTexUScaleSpin, -10000, 10000},
        {"V Scale:", &vScale_, kTexVScale, &vScaleSpin_, kTexVScaleSpin, -10000, 10000},
        {"U Offset:", &uOffset_, kTexUOffset, &uOffsetSpin_, kTexUOffsetSpin, -1000, 1000},
        {"V Offset:", &vOffset_, kTexVOffset, &vOffsetSpin_, kTexVOffsetSpin, -1000, 1000},
        {"Donme:", &rotation_, kTexRotation, &rotationSpin_, kTexRotationSpin, 0, 360},
    };
    int row = 0;
    for (const auto& entry : fields) {
        grid->addWidget(new QLabel(entry.label, this), row, 0);
        *entry.field = addField(entry.control);
        grid->addWidget(*entry.field, row, 1);
        *entry.spin = addSpin(entry.spinControl, entry.minimum, entry.maximum);
        grid->addWidget(*entry.spin, row, 2);
        ++row;
    }
    // Stepping up from 360 continues at 0, and down from 0 at 360.
    rotationSpin_->setWrapping(true);
    column->addLayout(grid);

    // A typed scale moves its spin; the offsets and the rotation are the buddies of theirs.
    for (auto [field, spin] : {std::pair{uScale_, uScaleSpin_}, std::pair{vScale_, vScaleSpin_}}) {
        // textChanged also fires for setText, not just for typing. The blocker stops the spin from
        // answering with valueChanged, which would reformat the text being typed and apply the
        // texture at every keystroke. "1.5" moves the spin to 150; text that is no number leaves
        // it where it is.
        connect(field, &QLineEdit::textChanged, this, [spin](const QString& text) {
            if (const auto value = readFieldFloat(text)) {
                const QSignalBlocker quiet(spin);
                spin->setValue(scaleSpinPosition(*value));
            }
        });
        // Position 125 writes "1.25". The field's own handler then sets the spin back to 125 with
        // signals blocked, so the exchange ends there. The field must be written before applying,
        // because applyToSelection takes its values from the fields.
        connect(spin, &QSpinBox::valueChanged, this, [this, field](int position) {
            field->setText(QString::asprintf("%.2f", position * 0.01));
            applyToSelection();
        });
    }
    for (auto [field, spin] : {std::pair{uOffset_, uOffsetSpin_}, std::pair{vOffset_, vOffsetSpin_},
                               std::pair{rotation_, rotationSpin_}}) {
        // The spin holds the value within its range but the text stays as typed: an offset of 5000
        // puts the spin at 1000, and 5000 is still what gets applied.
        connect(field, &QLineEdit::textChanged, this, [spin](const QString& text) {
            if (const auto value = readFieldInt(text)) {
                const QSignalBlocker quiet(spin);
                spin->setValue(*value);
            }
        });
        connect(spin, &QSpinBox::valueChanged, this, [this, field](int position) {
            field->setText(QString::number(position));
            applyToSelection();
        });
    }

    auto* apply = new QPushButton("Uygula", this);
    apply->setObjectName(name(kTexApply));
    connect(apply, &QPushButton::clicked, this, [this] { applyToSelection(); });
    column->addWidget(apply);

    auto* edits = new QHBoxLayout();
    const struct {
        int control;
        const char* caption;
        const char* tooltip;
        void (*edit)(MapDocument&, FaceScope);
    } buttons[] = {
        {kTexFit, "Sigdir", "Secili yuzler ve brushlarin desenlerini tam sigdir", fitSelection},
        {kTexFlipU, "U > -U", "Secili yuzler ve brushlarin U yonundeki desenlemesini ters cevir", flipUSelection},
        {kTexFlipV, "V > -V", "Secili yuzler ve brushlarin V yonundeki desenlemesini ters cevir", flipVSelection},
    };
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(entry.caption, this);
        button->setObjectName(name(entry.control));
        button->setToolTip(entry.tooltip);
        // A copy, since the table does not outlive the constructor.
        const auto edit = entry.edit;
        connect(button, &QPushButton::clicked, this, [this, edit] { editSelection(edit); });
        edits->addWidget(button);
    }
    column->addLayout(edits);

    auto* modes = new QHBoxLayout();
    operation_ = new QPushButton(this);
    operation_->setObjectName(name(kTexOperation));
    operation_->setToolTip("Desen modunun yaptigi operasyon");
    orientation_ = new QPushButton(this);
    orientation_->setObjectName(name(kTexOrientation));
    orientation_->setToolTip("Desen modu 'yon uygulama' iken hangi yonun kullanilacagi");
    // Both menus must exist before the loop below pairs them with their buttons.
    operationMenu_ = makePopupMenu("menu198", kOperationItems, this, [this](int op) { setOperation(op); });
    orientationMenu_ = makePopupMenu("menu201", kOrientationItems, this, [this](int o) { setOrientation(o); });
    for (auto [button, menu] : {std::pair{operation_, operationMenu_}, std::pair{orientation_, orientationMenu_}}) {
        connect(button, &QPushButton::clicked, this,
                [button, menu] { menu->popup(button->mapToGlobal(QPoint(0, 0))); });
        modes->addWidget(button);
    }
    column->addLayout(modes);

    shaders_ = new QTreeWidget(this);
    shaders_->setObjectName(name(kTexShaderTree));
    shaders_->setHeaderHidden(true);
    // Fires for keyboard moves as well as clicks, and passes null when no row is current.
    connect(shaders_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { chooseShader(item); });
    column->addWidget(shaders_, 1);
    auto* reload = new QPushButton("Guncelle", this);
    reload->setObjectName(name(kTexReloadShaders));
    // The scripts are read into the texture directory first, because the tree is filled from
    // there.
    connect(reload, &QPushButton::clicked, this, [this] {
        if (context_.reloadShaders) context_.reloadShaders();
        fillShaderTree();
    });
    column->addWidget(reload);

    fitToolBarWidth(*this);
    // These three need every widget above. Filling the fields also moves the spins to their
    // starting positions through textChanged, without applying anything to the selection.
    fillShaderTree();
    showCurrentTexture();
    showOperation();
}

QLineEdit* TexturePage::addField(int control) {
    auto* field = new QLineEdit(this);
    field->setObjectName(name(control));
    return field;
}

QSpinBox* TexturePage::addSpin(int control, int minimum, int maximum) {
    auto* spin = new ArrowSpin(this);
    spin->setObjectName(name(control));
    spin->setRange(minimum, maximum);
    return spin;
}

void TexturePage::fillShaderTree() {
    // Removing rows can change the current one; unblocked, that would reach chooseShader and could
    // replace the current texture.
    const QSignalBlocker quiet(shaders_);
    shaders_->clear();
    if (!context_.texDir) return;
    for (size_t p = 0; p < context_.texDir->packCount(); ++p) {
        const ShaderPack& pack = context_.texDir->pack(p);
        auto* root = new QTreeWidgetItem(shaders_, QStringList(QString::fromStdString(pack.name)));
        for (const ShaderEntry& entry : pack.entries)
            new QTreeWidgetItem(root, QStringList(QString::fromStdString(entry.name)));
    }
}

// A shader (not a pack) becomes the current texture; its image is the first pack's of that name.
void TexturePage::chooseShader(const QTreeWidgetItem* item) {
    // An item without a parent is a pack, which names no texture. Scales, offsets and rotation are
    // kept when a shader is chosen.
    if (!item || !item->parent() || !context_.tools) return;
    TextureInfo& texture = context_.tools->state.currentTexture;
    // The whole name, as long as a texture name may be: a shortened one would name no shader.
    texture.textureName = item->text(0).left(int(TextureInfo::kMaxNameLength)).toStdString();
    if (context_.texDir) context_.texDir->find(std::nullopt, texture.textureName, texture.texturePath);
    showCurrentTexture();
}

// Setting the texts moves the spins along silently, so showing a texture never edits the
// selection. That is what lets applyToSelection call this through readFields without starting
// itself again.
void TexturePage::showCurrentTexture() {
    if (!context_.tools) return;
    const TextureInfo& texture = context_.tools->state.currentTexture;
    uScale_->setText(QString::asprintf("%.2f", texture.uScale));
    vScale_->setText(QString::asprintf("%.2f", texture.vScale));
    uOffset_->setText(truncatedText(texture.uOffset));
    vOffset_->setText(truncatedText(texture.vOffset));
    rotation_->setText(truncatedText(texture.rotation));
    name_->setText(QString::fromStdString(texture.textureName));
    preview_->update();
}

// An empty result makes the preview stay black. The preview calls this at every paint, so the path
// is not stored.
std::string TexturePage::previewPath() const {
    if (!context_.tools || context_.tools->state.currentTexture.texturePath.empty()) return {};
    const std::string base = context_.options ? context_.options->basepath : std::string();
    return base + "/" + context_.tools->state.currentTexture.texturePath;
}

void TexturePage::readFields(TextureInfo& texture) {
    const struct {
        QLineEdit* field;
        float* value;
    } fields[] = {
        {uScale_, &texture.uScale},   {vScale_, &texture.vScale},     {uOffset_, &texture.uOffset},
        {vOffset_, &texture.vOffset}, {rotation_, &texture.rotation},
    };
    // All five fields are read before any is shown again, because showing overwrites them all.
    // With "abc" typed over a stored U scale of 0.5, the value stays and the field returns to
    // "0.50".
    for (const auto& entry : fields)
        if (const auto value = readFieldFloat(entry.field->text())) *entry.value = *value;
    showCurrentTexture();
}

void TexturePage::applyToSelection() {
    if (!context_.tools) return;
    TextureInfo& texture = context_.tools->state.currentTexture;
    // Done even without a selection, so typed values still become the current texture for later
    // use.
    readFields(texture);
    if (context_.tools->selection) {
        context_.tools->edit("Doku",
                             [&] { applyTextureToSelection(context_.tools->selection->document, texture, scope()); });
    }
    refresh();
}

// The fields are not read here: text typed but not yet applied plays no part in fitting or
// flipping.
void TexturePage::editSelection(void (*edit)(MapDocument&, FaceScope)) {
    if (!context_.tools || !context_.tools->selection) return;
    context_.tools->edit("Doku hizalama", [&] { edit(context_.tools->selection->document, scope()); });
    refresh();
}

// The texture work mode edits the selected faces, every other mode the faces of selected brushes.
FaceScope TexturePage::scope() const {
    return context_.tools->state.workMode == kWorkApplyTexture ? FaceScope::SelectedFaces
                                                               : FaceScope::SelectedBrushes;
}

void TexturePage::setOperation(int op) {
    if (!context_.tools) return;
    context_.tools->state.textureOp = op;
    showOperation();
}

void TexturePage::setOrientation(int orientation) {
    if (!context_.tools) return;
    context_.tools->state.textureOrientation = orientation;
    showOperation();
}

void TexturePage::showOperation() {
    const ToolState* state = context_.tools ? &context_.tools->state : nullptr;
    // Without tools, -1 falls outside both tables and leaves the captions blank. The limits 6 and
    // 3 below must follow the table lengths.
    const int op = state ? state->textureOp : -1;
    const int orientation = state ? state->textureOrientation : -1;
    operation_->setText(op >= 0 && op < 6 ? kOperationCaptions[op] : "");
    orientation_->setText(orientation >= 0 && orientation < 3 ? kOrientationItems[orientation] : "");
    // The orientation is used by this one operation, so its button is disabled for the others.
    orientation_->setEnabled(op == static_cast<int>(TextureOp::ApplyOrientation));
}
