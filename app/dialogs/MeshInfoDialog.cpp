/*
 * Shows a mesh's figures and lets the user rename it in place. RunMeshInfoDialog picks the mesh,
 * the base dialog shows the figures, and rename() writes to the mesh at once, so closing the
 * dialog does not undo it.
 */
#include "app/dialogs/MeshInfoDialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/DialogControls.h"
#include "app/dialogs/ObjectQueries.h"

std::string meshInfoText(const Mesh& mesh) {
    Vector3 size = boxSize(mesh.bounds);
    return formatText("Shader: %s\r\nNum tris: %d\r\nNum Verts: %d\r\nNum Edges: %d\r\nBuyukluk: %5.2f %5.2f %5.2f",
                      mesh.textureName.c_str(), static_cast<int>(mesh.triangles.size()),
                      static_cast<int>(mesh.vertices.size()), static_cast<int>(mesh.edges.size()), size.x, size.y,
                      size.z);
}

// Keeps a reference to the mesh, so the mesh must outlive the dialog and must not move in its
// container while the dialog is open.
MeshInfoDialog::MeshInfoDialog(Mesh& mesh, std::function<void()> refresh, QWidget* parent)
    : InfoTextDialog(kMeshInfoDialog, "Mesh Edit", meshInfoText(mesh), parent),
      mesh_(mesh),
      refresh_(std::move(refresh)) {
    nameEdit_ = makeControl<QLineEdit>(kMeshNameEdit, this);
    nameEdit_->setMaxLength(static_cast<int>(Mesh::kMaxNameLength));
    nameEdit_->setText(toQt(mesh.name));
    auto* apply = makeControl<QPushButton>(kMeshRenameButton, this, QStringLiteral("Uygula"));
    // As an auto-default button it could also be pressed by Return in the name edit, which would
    // rename twice.
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { rename(); });
    connect(nameEdit_, &QLineEdit::returnPressed, this, [this] { rename(); });
    auto* row = new QHBoxLayout;
    row->addWidget(nameEdit_, 1);
    row->addWidget(apply);
    contentLayout()->insertLayout(0, row);
}

void MeshInfoDialog::rename() {
    // The edit's own limit counts QString units, so the limit is applied again to the converted
    // string.
    mesh_.name = limitText(fromQt(nameEdit_->text()), Mesh::kMaxNameLength);
    if (refresh_) refresh_();
}

void RunMeshInfoDialog(QWidget* parent, MapDocument& document, std::function<void()> refresh) {
    Mesh* mesh = firstSelected(document, &Entity::meshes);
    if (!mesh) return;
    MeshInfoDialog dialog(*mesh, std::move(refresh), parent);
    dialog.exec();
}
