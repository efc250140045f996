// Mesh import and export menu items: a file chooser of the file's type, then the reader or writer.
#include "app/MeshFileCommands.h"

#include "app/CommandTable.h"
#include "app/EditorGlobals.h"
#include "app/Log.h"
#include "app/MenuCommands.h"
#include "app/Shell.h"
#include "meshio/CrbFile.h"
#include "meshio/File3ds.h"
#include "meshio/StmFile.h"

namespace {
using Importer = bool (*)(MapDocument&, const std::string&, std::string*);
using MeshExporter = bool (*)(const MapDocument&, const std::string&, bool, std::string*);

constexpr const char* kOnlySelectedQuestion = "Sadece secili meshler mi ihrac edilsin?";
constexpr const char* kOnlySelectedCaption = "STM Ithal et";

// The log gets the text with the reader's or writer's reason; the user sees the text alone.
void reportFailure(Shell& shell, const std::string& text, const std::string& reason) {
    WriteLog("%s (%s)", text.c_str(), reason.c_str());
    shell.ShowMessage(text, "DivuDireor", MessageIcon::Warning);
}

// Shared by the STM and 3DS items. A cancelled chooser returns before the transaction, so it
// leaves no editing step.
void importMeshes(Shell& shell, const char* type, Importer import) {
    const std::optional<std::string> path = shell.platform.chooseOpenFile(shell.dialogParent(), openFileRequest(type));
    if (!path) return;
    std::string reason;
    bool imported = false;
    // The lambda writes its result and reason into locals by reference; both are read after the
    // transaction returns.
    shell.globals.editor.transaction("Mesh ekleme",
                                     [&] { imported = import(shell.globals.document, *path, &reason); });
    // A failure is reported outside the transaction, and the views are refreshed in both cases.
    if (!imported) reportFailure(shell, "Mesh dosyasi okunamadi: " + *path, reason);
    shell.RefreshViewsAndStatus();
}

// The question comes before the chooser, and Cancel in either one writes nothing.
void exportMeshes(Shell& shell, const char* type, MeshExporter write) {
    const MessageAnswer answer =
        shell.ShowMessage(kOnlySelectedQuestion, kOnlySelectedCaption, MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::Cancel) return;
    const std::optional<std::string> path = shell.platform.chooseSaveFile(shell.dialogParent(), saveFileRequest(type));
    if (!path) return;
    std::string reason;
    // Yes passes true and limits the file to the selected meshes; No passes false and writes them
    // all.
    if (!write(shell.globals.document, *path, answer == MessageAnswer::Yes, &reason))
        reportFailure(shell, "Dosya yazilamadi: " + *path, reason);
}

// CRB has no choice of selected meshes, so there is no question and the writer takes no flag.
void exportTriangles(Shell& shell) {
    const std::optional<std::string> path = shell.platform.chooseSaveFile(shell.dialogParent(), saveFileRequest("CRB"));
    if (!path) return;
    std::string reason;
    if (!export_crb(shell.globals.document, *path, &reason)) reportFailure(shell, "Dosya yazilamadi: " + *path, reason);
}
}  // namespace

void installMeshFileCommands(CommandTable& table) {
    table.add(kCmdImportStm, [](Shell& s) { importMeshes(s, "STM", import_stm); });
    table.add(kCmdImport3ds, [](Shell& s) { importMeshes(s, "3DS", import_3ds); });
    // The function already has the handler's signature and needs no lambda to supply a type.
    table.add(kCmdExportCrb, exportTriangles);
    table.add(kCmdExportStm, [](Shell& s) { exportMeshes(s, "STM", export_stm); });
    table.add(kCmdExport3ds, [](Shell& s) { exportMeshes(s, "3DS", export_3ds); });
}
