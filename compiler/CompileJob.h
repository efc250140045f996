#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "compiler/CompileLog.h"
#include "compiler/LevParts.h"
#include "compiler/RayGrid.h"
#include "compiler/VoxelGrid.h"
#include "core/MapDocument.h"

// The eight file names derived from a LEV path: its directory and base name with a fixed
// extension (the LEV path's own extension is dropped), made in this order.
struct CompileOutputPaths {
    std::string geo, mat, ent, bsp, rad, prt, brs, vis;
};
CompileOutputPaths make_output_paths(const std::string& levPath);
// The seven parts in the order they are joined into the LEV file ("vis" is never written).
std::vector<std::string> lev_part_order(const CompileOutputPaths& paths);

struct LightingWorkspace;  // owned by the lighting stage

// Everything one compile works on. Every stage takes it (or the pieces it needs).
struct CompileContext {
    CompileContext(CompileLog::Sink progress, CompileLog::Sink error) : log(std::move(progress), std::move(error)) {}

    MapDocument document;  // the compile copy; the editor's document is never touched
    CompileOutputPaths paths;
    CompileLog log;
    unsigned threads = 1;  // worker threads a stage may use
    RayGrid rayGrid;
    VoxelGrid voxelGrid;
    std::shared_ptr<LightingWorkspace> lighting;  // made and freed by the lighting stage
    std::vector<std::string> materials;           // upper-case texture names; index = material number
    LevParts parts;                               // the part files written so far, for the LEV
    // Set by a stage that cannot go on (memory); the driver then skips the remaining stages and
    // writes no LEV file, but still frees, logs and ends with "Done LEV".
    bool fatal = false;
    // Optional VIS window hooks: the editor shows its debug window through these; the command
    // line leaves them empty.
    std::function<void()> openVisWindow, closeVisWindow;
};

struct CompileJobOptions {
    std::string levPath;
    CompileLog::Sink progress;  // receives every log_progress line ("%s @ %d")
    CompileLog::Sink error;     // receives every log_error line
    unsigned threads = 0;       // 0: all cores
    // The compile copy is freed by run() while the LEV is being joined, unless it is kept for
    // compiledDocument().
    bool keepCompiledDocument = false;
    std::function<void()> openVisWindow, closeVisWindow;
};

// The compile driver as a headless component. The constructor copies the document entity by
// entity as MapDocument::appendAll does, the brushes on the compile's threads, so it is called where
// the source may be read (the editor's interface thread); run() may then go on any thread, and runs
// every stage in order on the copy.
class CompileJob {
public:
    CompileJob(const MapDocument& source, CompileJobOptions options);
    ~CompileJob();
    CompileJob(const CompileJob&) = delete;
    CompileJob& operator=(const CompileJob&) = delete;

    // True when the LEV file was written. The last progress line is always "Done LEV".
    bool run();
    // The compile copy as the stages left it (empty after run() unless the options keep it).
    const MapDocument& compiledDocument() const { return context_->document; }

private:
    void freeCopy();

    std::string levPath_;
    bool keepCopy_ = false;
    std::unique_ptr<CompileContext> context_;
};
