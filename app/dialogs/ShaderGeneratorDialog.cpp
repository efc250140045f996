/*
 * Collects a texture folder and a relative path, then hands both to TexDir::generateStdShader and
 * reports the count it returns. The options are read once, in the constructor, to fill in the
 * starting folder. Browsing only replaces the folder's text, and nothing is generated until OK
 * runs generate().
 */
#include "app/dialogs/ShaderGeneratorDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Platform.h"
#include "app/dialogs/DialogControls.h"
#include "resources/Options.h"
#include "resources/TexDir.h"

namespace {
// Longest relative path, applied both to the typing in the field and to the text handed to the
// generator.
constexpr size_t kMaxRelativePath = 255;
}

ShaderGeneratorDialog::ShaderGeneratorDialog(const Options& options, Platform& platform, QWidget* parent)
    : QDialog(parent), platform_(platform) {
    nameDialog(this, kShaderGeneratorDialog, "Shader Olustur");
    relativePath_ = makeControl<QLineEdit>(kShaderRelativePath, this);
    relativePath_->setMaxLength(static_cast<int>(kMaxRelativePath));
    directory_ = makeControl<QLineEdit>(kShaderDirectory, this);
    // The folder starts as basepath, so it takes as long a path as that option does.
    directory_->setMaxLength(static_cast<int>(Options::kPathLength));
    directory_->setText(toQt(options.basepath));
    auto* browseButton = makeControl<QPushButton>(kShaderBrowse, this, QStringLiteral("..."));
    // Push buttons in a QDialog are auto-default, so without this Enter in a text field could open
    // the folder chooser.
    browseButton->setAutoDefault(false);
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Texture Path Relative to Base Directory"), this), 0, 0, 1, 2);
    layout->addWidget(relativePath_, 1, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Directory of the textures"), this), 2, 0, 1, 2);
    layout->addWidget(directory_, 3, 0);
    layout->addWidget(browseButton, 3, 1);
    layout->addWidget(makeOkCancel(this, kControlOk, kControlCancel, [this] { generate(); }), 4, 0, 1, 2);
    resize(420, 160);
}

void ShaderGeneratorDialog::browse() {
    // A cancelled chooser gives no value and leaves the typed folder as it was.
    if (std::optional<std::string> folder = platform_.browseFolder(this, "DivuDire: Choose texture folder"))
        directory_->setText(toQt(limitText(*folder, Options::kPathLength)));
}

void ShaderGeneratorDialog::generate() {
    // Both limits are applied again here because the fields count QString characters, while the
    // generator gets converted std::strings.
    int count = TexDir::generateStdShader(limitText(fromQt(directory_->text()), Options::kPathLength),
                                          limitText(fromQt(relativePath_->text()), kMaxRelativePath));
    // The message appears for every result, so a folder that yields nothing reports 0 shaders.
    platform_.messageBox(this, formatText("%d shaders created", count), "Shader Manager:", MessageIcon::None,
                         MessageButtons::Ok);
}

void RunShaderGeneratorDialog(QWidget* parent, const Options& options, Platform& platform) {
    ShaderGeneratorDialog dialog(options, platform, parent);
    dialog.exec();
}
