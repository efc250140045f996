/*
 * Lets the user pick a texture name found on the document's faces and a new name for it, then has
 * the document swap them. The constructor lists the used names once and builds a tree of packs and
 * shaders; choosing a shader there fills the name field, which can also be typed in. Both picture
 * panes get their path through imagePathFor from whatever text is current. replace checks the new
 * name, changes the document, reports the count, calls refresh_ and closes with 1, in that order.
 */
#include "app/dialogs/TextureReplaceDialog.h"

#include <algorithm>
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "app/dialogs/FittedImage.h"
#include "core/MapDocument.h"
#include "core/TextureInfo.h"
#include "resources/AsciiCase.h"
#include "resources/Options.h"
#include "resources/TexDir.h"

namespace {

constexpr const char* kCaption = "Desenler degistir";
constexpr int kPictureSize = 128;

// The names the brush faces use, one per name whatever its letter case (the first spelling met),
// in case-blind order.
std::vector<std::string> usedTextureNames(const MapDocument& document) {
    std::vector<std::string> names;
    // Lower-case keys for the comparison, while names keeps the spelling: faces with Base/Wall,
    // base/wall and alpha give alpha, Base/Wall.
    std::vector<std::string> seen;
    document.forEachFaceTexture([&](const std::string& name) {
        std::string key = lowerCase(name);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) return;
        seen.push_back(std::move(key));
        names.push_back(name);
    });
    std::stable_sort(names.begin(), names.end(),
                     [](const std::string& a, const std::string& b) { return lowerCase(a) < lowerCase(b); });
    return names;
}

// Why a new name cannot be written into a map file, or nothing when it can.
const char* nameProblem(const std::string& name) {
    if (name.empty()) return "Yeni desen ismi bos olamaz";
    if (name.size() > TextureInfo::kMaxNameLength) return "Desen ismi en fazla 127 karakter olabilir";
    // The bytes are taken as unsigned because a signed char above 127 is negative and would count
    // as a space. As written, only values 0 to 32 are refused, that is control characters and the
    // space.
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return c <= ' '; }))
        return "Desen isminde bosluk olamaz";
    return nullptr;
}

}  // namespace

TextureReplaceDialog::TextureReplaceDialog(MapDocument& document, const TexDir& texDir, ImageCache& cache,
                                           const Options& options, Platform& platform, std::function<void()> refresh,
                                           QWidget* parent)
    : QDialog(parent), document_(document), texDir_(texDir), options_(options), platform_(platform),
      refresh_(std::move(refresh)) {
    nameDialog(this, kTextureReplaceDialog, kCaption);

    used_ = makeControl<QComboBox>(kReplaceUsed, this);
    for (const std::string& name : usedTextureNames(document)) used_->addItem(toQt(name));
    used_->setCurrentIndex(used_->count() > 0 ? 0 : -1);
    newName_ = makeControl<QLineEdit>(kReplaceNewName, this);
    // This limit counts Qt characters while nameProblem counts the bytes of the converted name, so
    // replace still checks the length.
    newName_->setMaxLength(static_cast<int>(TextureInfo::kMaxNameLength));

    // Each pane gets a callable rather than a fixed path, so the path is worked out from the text
    // of the moment each time it is called.
    auto picture = [&](int id, std::function<QString()> text) {
        auto* pane = new FittedImagePane(
            cache,
            [this, text = std::move(text)] {
                const std::string path = imagePathFor(fromQt(text()));
                // An empty path is passed on as it is; joined to basepath it would name the folder
                // instead of no image.
                return path.empty() ? path : options_.basepath + "/" + path;
            },
            this);
        pane->setObjectName(controlName(id));
        pane->setFixedSize(kPictureSize, kPictureSize);
        return pane;
    };
    auto* usedPicture = picture(kReplaceUsedPicture, [this] { return used_->currentText(); });
    auto* newPicture = picture(kReplaceNewPicture, [this] { return newName_->text(); });
    // The panes hold no copy of the text, so a change has to trigger their repaint.
    connect(used_, &QComboBox::currentIndexChanged, usedPicture, qOverload<>(&QWidget::update));
    connect(newName_, &QLineEdit::textChanged, newPicture, qOverload<>(&QWidget::update));

    shaders_ = makeControl<QTreeWidget>(kReplaceShaders, this);
    shaders_->setHeaderHidden(true);
    // Packs become top-level items and shaders their children; shaderChosen tells the two apart by
    // whether an item has a parent.
    for (size_t p = 0; p < texDir.packCount(); ++p) {
        const ShaderPack& pack = texDir.pack(p);
        auto* root = new QTreeWidgetItem(shaders_, QStringList(toQt(pack.name)));
        for (const ShaderEntry& entry : pack.entries) new QTreeWidgetItem(root, QStringList(toQt(entry.name)));
    }
    // Connected after the tree is filled, so filling it cannot write into the name field.
    connect(shaders_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { shaderChosen(item); });

    auto* replaceButton = makeControl<QPushButton>(kControlOk, this, QStringLiteral("Degistir"));
    auto* closeButton = makeControl<QPushButton>(kControlCancel, this, QStringLiteral("Cikis"));
    // Enter in the name field therefore starts the replacement.
    replaceButton->setDefault(true);
    closeButton->setAutoDefault(false);
    connect(replaceButton, &QPushButton::clicked, this, [this] { replace(); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Kullanimdaki desenler"), this), 0, 0);
    layout->addWidget(used_, 1, 0);
    layout->addWidget(usedPicture, 2, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(QStringLiteral("Yeni desen"), this), 3, 0);
    layout->addWidget(newName_, 4, 0);
    layout->addWidget(newPicture, 5, 0, Qt::AlignHCenter);
    layout->addWidget(shaders_, 0, 1, 6, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(replaceButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons, 6, 0, 1, 2);
}

std::string TextureReplaceDialog::imagePathFor(const std::string& name) const {
    // Starts as the name itself, the value to fall back on, and is handed to find to receive the
    // shader's image path. An empty name skips the lookup and gives an empty path.
    std::string path = name;
    if (!name.empty()) texDir_.find(std::nullopt, name, path);
    return path;
}

void TextureReplaceDialog::shaderChosen(QTreeWidgetItem* item) {
    // The item is null when the tree loses its current item, and a pack heading has no parent;
    // neither names a shader, so the field keeps its text.
    if (!item || !item->parent()) return;
    // The shader's own name is the one the document finds it by; prefixing its pack would name
    // no shader (and doubles the folder part of names that already carry it).
    newName_->setText(item->text(0));
}

void TextureReplaceDialog::replace() {
    const std::string newName = fromQt(newName_->text());
    const std::string oldName = fromQt(used_->currentText());
    // With nothing to replace any new name is harmless: the count is reported as zero.
    if (used_->count() > 0) {
        // Runs before the document is touched, so a refused name changes nothing and the user can
        // correct it in the field.
        if (const char* problem = nameProblem(newName)) {
            platform_.messageBox(this, problem, kCaption, MessageIcon::Warning, MessageButtons::Ok);
            newName_->setFocus();
            return;
        }
    }
    // An empty box has no old name to look for, so the document is not called at all.
    const int changed = used_->count() > 0 ? document_.replaceTexture(oldName, newName) : 0;
    platform_.messageBox(this, formatText("%d desen degistirildi", changed), "", MessageIcon::None,
                         MessageButtons::Ok);
    // Comes after the change so that the caller redraws the new state; an empty function is
    // allowed.
    if (refresh_) refresh_();
    // Equals QDialog::Accepted, while the close button's reject gives 0; RunTextureReplaceDialog
    // tells the two outcomes apart by this value.
    done(1);
}

int RunTextureReplaceDialog(QWidget* parent, MapDocument& document, const TexDir& texDir, ImageCache& cache,
                            const Options& options, Platform& platform, const std::function<void()>& refresh) {
    TextureReplaceDialog dialog(document, texDir, cache, options, platform, refresh, parent);
    return dialog.exec() == 1 ? 1 : 0;
}
