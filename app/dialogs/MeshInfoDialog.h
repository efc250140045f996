#pragma once
#include <functional>
#include <string>

#include "app/dialogs/InfoTextDialog.h"

struct Mesh;
class MapDocument;
class QLineEdit;

inline constexpr int kMeshInfoDialog = 231;
inline constexpr int kMeshNameEdit = 1246;
inline constexpr int kMeshRenameButton = 1247;

// Shader, triangle, vertex and edge counts and the size of a mesh.
std::string meshInfoText(const Mesh& mesh);

// "Mesh Edit": a mesh's numbers, and its name, which "Uygula" renames.
class MeshInfoDialog : public InfoTextDialog {
public:
    MeshInfoDialog(Mesh& mesh, std::function<void()> refresh, QWidget* parent = nullptr);

    // The name edit's text becomes the mesh's name (cut to the name field's length), then refresh.
    void rename();
    QLineEdit* nameEdit() const { return nameEdit_; }

private:
    Mesh& mesh_;
    std::function<void()> refresh_;
    QLineEdit* nameEdit_;
};

// Runs the dialog for the first selected mesh (entity order, then mesh order); without one nothing
// is shown. refresh redraws the views after a rename.
void RunMeshInfoDialog(QWidget* parent, MapDocument& document, std::function<void()> refresh);
