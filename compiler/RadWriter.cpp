#include "compiler/RadWriter.h"

#include "compiler/LevelText.h"
#include "core/MapFile.h"

namespace {
constexpr uint8_t kTgaHeader[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr size_t kRowTextEstimate = 256 * 3 * 4 + 2;
}  // namespace

bool write_page_tga(const std::string& fileName, const LightmapPage& page, int width, int height) {
    if (width <= 0 || height <= 0 || width > lighting::kPageSize || height > lighting::kPageSize) return false;
    std::string bytes(kTgaHeader, kTgaHeader + sizeof kTgaHeader);
    bytes.push_back(static_cast<char>(width & 0xff));
    bytes.push_back(static_cast<char>(width >> 8));
    bytes.push_back(static_cast<char>(height & 0xff));
    bytes.push_back(static_cast<char>(height >> 8));
    bytes.push_back(24);
    bytes.push_back(0);  // descriptor: rows bottom-up
    bytes.reserve(bytes.size() + static_cast<size_t>(width) * height * 3);
    for (int row = height - 1; row >= 0; --row) {
        for (int column = 0; column < width; ++column) {
            const Vector3& c = page.at(row, column);
            bytes.push_back(static_cast<char>(channel_value(c.z)));
            bytes.push_back(static_cast<char>(channel_value(c.y)));
            bytes.push_back(static_cast<char>(channel_value(c.x)));
        }
    }
    return writeFileAtomically(fileName, bytes);
}

std::string page_image_name(const std::string& imageDirectory, size_t page) {
    std::string name = "radpack" + std::to_string(page) + ".tga";
    if (imageDirectory.empty()) return name;
    return imageDirectory.back() == '/' ? imageDirectory + name : imageDirectory + "/" + name;
}

std::string format_rad(const LightingWorkspace& workspace) {
    PartText out;
    out.reserve(workspace.pages.size() * kRowTextEstimate * lighting::kPageSize + workspace.grid.cellCount() * 16 + 256);
    out.line("NLMAPS: %d", static_cast<int>(workspace.pages.size()));
    for (const LightmapPage& page : workspace.pages) {
        out.line("SIZE: %d %d", lighting::kPageSize, lighting::kPageSize);
        for (int row = 0; row < lighting::kPageSize; ++row) {
            for (int column = 0; column < lighting::kPageSize; ++column) {
                const Vector3& c = page.at(row, column);
                for (float channel : {c.x, c.y, c.z}) {
                    out.integer(channel_value(channel));
                    out.character(' ');
                }
            }
            out.endLine();
        }
    }
    const LightGrid& grid = workspace.grid;
    out.line("GRIDSIZE: %d %d %d", grid.nx, grid.ny, grid.nz);
    out.line("EDGESIZE: %f", grid.cellSize);
    out.line("GRIDBASE: %f %f %f", grid.base.x, grid.base.y, grid.base.z);
    for (size_t cell = 0; cell < grid.cellCount(); ++cell) {
        for (size_t channel = 0; channel < 3; ++channel) {
            out.integer(grid.rgb[cell * 3 + channel]);
            out.character(' ');
        }
        out.integer(grid.strongest[cell]);
        out.endLine();
    }
    out.line("NTRIMODELS: %d", workspace.modelCount);
    return out.release();
}

bool write_rad(const LightingWorkspace& workspace, const std::string& path, const std::string& imageDirectory) {
    if (!writeFileAtomically(path, format_rad(workspace))) return false;
    for (size_t p = 0; p < workspace.pages.size(); ++p)
        write_page_tga(page_image_name(imageDirectory, p), workspace.pages[p]);
    return true;
}
