#pragma once
// Small maps and a prepared compile state for the lighting, packing and level output tests.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/CompileJob.h"
#include "compiler/CompileLog.h"
#include "compiler/FaceNumbering.h"
#include "compiler/Lighting.h"
#include "compiler/RayGrid.h"
#include "compiler/VoxelGrid.h"
#include "core/Console.h"
#include "tests/compiler/MapGenerator.h"
#include "tests/support/ConsoleCapture.h"
#include "tests/support/FileText.h"
#include "tests/support/TempFolder.h"

namespace lighttest {

// Collects the progress lines of a compile log without their time stamps, and the error lines.
struct LogLines {
    std::vector<std::string> progress, errors;
    CompileLog log{[this](const std::string& l) { progress.push_back(l.substr(0, l.rfind(" @ "))); },
                   [this](const std::string& l) { errors.push_back(l); }};
    bool hasError(const std::string& text) const {
        for (const std::string& e : errors)
            if (e.find(text) != std::string::npos) return true;
        return false;
    }
};

using testsupport::ConsoleCapture;

// The grids the lighting stage needs, built on a document as the driver builds them.
struct Prepared {
    LogLines lines;
    RayGrid rays;
    VoxelGrid voxels;
    explicit Prepared(MapDocument& doc) {
        number_faces(doc);
        build_ray_grid(rays, kRayGridMargin, kRayGridCellSize, doc, lines.log);
        build_voxel_grid(voxels, doc, kVoxelCellSize, kVoxelMargin, lines.log);
        fill_voxel_grid(voxels, doc, lines.log);
    }
    ~Prepared() {
        free_ray_grid(rays);
        free_voxel_grid(voxels);
    }
};

inline Entity light(const Vector3& at, const std::string& value, const std::string& cls = "isik_lamba") {
    Entity e = testmap::entityOf(cls);
    std::ostringstream origin;
    origin << at.x << " " << at.y << " " << at.z;
    e.setKey("origin", origin.str());
    e.setKey("_light", value);
    return e;
}

// A world entity holding the given brushes, then the other entities.
inline MapDocument mapOf(std::vector<Brush> brushes, std::vector<Entity> others = {}) {
    MapDocument doc;
    Entity world = testmap::entityOf("worldspawn");
    world.brushes = std::move(brushes);
    doc.entities.push_back(world);
    for (Entity& e : others) doc.entities.push_back(e);
    return doc;
}

// The face of a brush whose normal is closest to the given one.
inline Face& faceFacing(Brush& brush, const Vector3& normal) {
    Face* best = &brush.faces.front();
    for (Face& f : brush.faces)
        if (dot(f.normal, normal) > dot(best->normal, normal)) best = &f;
    return *best;
}

// The lines of a part file; fails the test when a line does not end in CR LF.
inline std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
    return lines;
}

using testsupport::readFile;

// A fresh folder of the running test; `path` names it as the tests here spell it.
struct TempDir : testsupport::TempFolder {
    explicit TempDir(const std::string& name) : TempFolder(name) {}
    const std::filesystem::path path = TempFolder::path();
};

// Runs a whole compile with the page images written into `dir` (the working directory of the
// page writer), returning the progress lines.
inline std::vector<std::string> compileIn(const MapDocument& doc, const TempDir& dir, const std::string& levName,
                                          unsigned threads, std::vector<std::string>* errors = nullptr) {
    std::vector<std::string> progress;
    CompileJobOptions options;
    options.levPath = dir.file(levName);
    options.threads = threads;
    options.progress = [&](const std::string& l) { progress.push_back(l); };
    options.error = [&](const std::string& l) {
        if (errors) errors->push_back(l);
    };
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path);
    {
        CompileJob job(doc, std::move(options));
        job.run();
    }
    std::filesystem::current_path(previous);
    return progress;
}

}  // namespace lighttest
