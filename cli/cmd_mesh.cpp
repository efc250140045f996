// Mesh files from the command line: import a static mesh or 3DS file into a map, or export a
// map's meshes (STM, 3DS) or all its triangles (CRB), the format chosen by the file extension.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "cli/Command.h"
#include "cli/MapReading.h"
#include "core/MapDocument.h"
#include "meshio/CrbFile.h"
#include "meshio/File3ds.h"
#include "meshio/StmFile.h"

namespace {

int runImport(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
const CliCommand kImport{"mesh-import", "FILE MAP OUT",
                         "add the meshes of an .stm or .3ds file to the map's world and write the map as OUT",
                         runImport};
const CliCommand kExport{"mesh-export", "MAP OUT",
                         "write the map's meshes as .stm or .3ds, or all its triangles as .crb", runExport};
CommandRegistrar registerImport(kImport);
CommandRegistrar registerExport(kExport);

// The extension in lower case with its dot: "Crate.STM" gives ".stm". A path without one gives an
// empty string, which both commands answer with the usage text. The lambda takes unsigned char
// because std::tolower is undefined for negative char values.
std::string extensionOf(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// A partial read counts as failure too, so neither command goes on with half a map.
bool loadMap(MapDocument& doc, const std::string& path) { return readMapOrExplain(doc, path); }

int fail(const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "divudire-cli: %s: %s\n", path.c_str(), reason.c_str());
    return kExitFailure;
}

// The extension is checked before the map is read, and OUT is written only after both the map and
// the mesh file were read, so a failed import leaves OUT untouched.
int runImport(const std::vector<std::string>& args) {
    if (args.size() != 3) return usageError(kImport);
    const std::string& file = args[0];
    const std::string ext = extensionOf(file);
    if (ext != ".stm" && ext != ".3ds") return usageError(kImport);
    MapDocument doc;
    if (!loadMap(doc, args[1])) return kExitFailure;
    // A map without entities has no world to ask, so it counts as 0. The message reports the
    // difference: 5 meshes before and 8 after print 3.
    const size_t before = doc.entities.empty() ? 0 : doc.world().meshes.size();
    std::string error;
    if (!(ext == ".stm" ? import_stm(doc, file, &error) : import_3ds(doc, file, &error))) return fail(file, error);
    doc.retessellatePatches(kDefaultPatchTessellation, kDefaultPatchTessellation);
    if (!doc.save(args[2])) return fail(args[2], "cannot write the map");
    std::printf("%zu meshes imported\n", doc.world().meshes.size() - before);
    return kExitOk;
}

// The extension of OUT picks the writer. An unknown one is refused before the map is read.
int runExport(const std::vector<std::string>& args) {
    if (args.size() != 2) return usageError(kExport);
    const std::string& out = args[1];
    const std::string ext = extensionOf(out);
    if (ext != ".stm" && ext != ".3ds" && ext != ".crb") return usageError(kExport);
    MapDocument doc;
    if (!loadMap(doc, args[0])) return kExitFailure;
    doc.retessellatePatches(kDefaultPatchTessellation, kDefaultPatchTessellation);
    std::string error;
    bool ok = false;
    // The last branch can only be .crb, as any other extension has already returned above; a new
    // format needs both the check and a branch here.
    if (ext == ".stm") ok = export_stm(doc, out, false, &error);
    else if (ext == ".3ds") ok = export_3ds(doc, out, false, &error);
    else ok = export_crb(doc, out, &error);
    if (!ok) return fail(out, error);
    return kExitOk;
}

}  // namespace
