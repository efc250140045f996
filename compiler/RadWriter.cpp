#include "compiler/RadWriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "compiler/LevParts.h"
#include "compiler/LevelText.h"
#include "compiler/LightingParallel.h"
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

namespace {

// A byte's text with the space after it ("0 " to "255 "), copied rather than formatted: page rows
// and grid cells are little else, and formatting each number was most of the part's time.
class ByteTexts {
public:
    ByteTexts() {
        for (int v = 0; v < 256; ++v) {
            char* end = std::to_chars(text_[v], text_[v] + 3, v).ptr;
            *end = ' ';
            size_[v] = static_cast<uint8_t>(end + 1 - text_[v]);
        }
    }
    // Writes the text of `v` (0 to 255) at `at`, which has room for four characters; returns its end.
    char* put(char* at, int v) const {
        std::memcpy(at, text_[v], 4);
        return at + size_[v];
    }

private:
    char text_[256][4] = {};
    uint8_t size_[256] = {};
};

const ByteTexts& byteTexts() {
    static const ByteTexts texts;
    return texts;
}

char* putLineEnd(char* at) {
    at[0] = '\r';
    at[1] = '\n';
    return at + 2;
}

// The "rad" text falls into blocks of whole lines: the page count, one block per page, the grid's
// header, runs of grid cells and the model list.
class RadBlocks {
public:
    explicit RadBlocks(const LightingWorkspace& ws)
        : ws_(ws), pages_(ws.pages.size()), gridRuns_((ws.grid.cellCount() + kCellsPerBlock - 1) / kCellsPerBlock) {}

    size_t count() const { return 1 + pages_ + 1 + gridRuns_ + 1; }

    void format(size_t block, PartText& out) const {
        if (block == 0) {
            out.line("NLMAPS: %d", static_cast<int>(pages_));
        } else if (block <= pages_) {
            formatPage(ws_.pages[block - 1], out);
        } else if (block == pages_ + 1) {
            const LightGrid& grid = ws_.grid;
            out.line("GRIDSIZE: %d %d %d", grid.nx, grid.ny, grid.nz);
            out.line("EDGESIZE: %f", grid.cellSize);
            out.line("GRIDBASE: %f %f %f", grid.base.x, grid.base.y, grid.base.z);
        } else if (block < count() - 1) {
            formatCells(block - pages_ - 2, out);
        } else {
            out.line("NTRIMODELS: %d", ws_.modelCount);
        }
    }

private:
    static constexpr size_t kCellsPerBlock = 65536;  // about 1 MB of text

    static void formatPage(const LightmapPage& page, PartText& out) {
        const ByteTexts& bytes = byteTexts();
        std::string rows(kRowTextEstimate * lighting::kPageSize, '\0');  // room for "255 " everywhere
        char* at = rows.data();
        for (int row = 0; row < lighting::kPageSize; ++row) {
            for (int column = 0; column < lighting::kPageSize; ++column) {
                const Vector3& c = page.at(row, column);
                for (float channel : {c.x, c.y, c.z}) at = bytes.put(at, channel_value(channel));
            }
            at = putLineEnd(at);
        }
        rows.resize(static_cast<size_t>(at - rows.data()));
        out.reserve(rows.size() + 32);
        out.line("SIZE: %d %d", lighting::kPageSize, lighting::kPageSize);
        out.append(rows);
    }

    void formatCells(size_t run, PartText& out) const {
        constexpr size_t kCellTextMost = 3 * 4 + 11 + 2;  // three bytes, any int, CR LF
        const LightGrid& grid = ws_.grid;
        const ByteTexts& bytes = byteTexts();
        const size_t first = run * kCellsPerBlock, end = std::min(grid.cellCount(), first + kCellsPerBlock);
        std::string cells((end - first) * kCellTextMost, '\0');
        char* at = cells.data();
        for (size_t cell = first; cell < end; ++cell) {
            for (size_t channel = 0; channel < 3; ++channel) at = bytes.put(at, grid.rgb[cell * 3 + channel]);
            at = putLineEnd(std::to_chars(at, at + 11, grid.strongest[cell]).ptr);
        }
        cells.resize(static_cast<size_t>(at - cells.data()));
        out.append(cells);
    }

    const LightingWorkspace& ws_;
    size_t pages_, gridRuns_;
};

// Blocks formatted side by side and handed on in order, this many at a time at most: with pages
// and grid runs of about 1 MB, the text in memory stays far below 64 MB.
constexpr size_t kBlocksInFlight = 32;

}  // namespace

namespace {
// The blocks in order, each handed over whole to `take`; false as soon as it refuses one.
bool formatBlocks(const LightingWorkspace& workspace, unsigned threads,
                  const std::function<bool(std::string&&)>& take) {
    const RadBlocks blocks(workspace);
    const size_t batch = std::min<size_t>(kBlocksInFlight, std::max<size_t>(2 * std::max(threads, 1u), 1));
    std::vector<PartText> texts(batch);
    for (size_t first = 0; first < blocks.count(); first += batch) {
        const size_t n = std::min(batch, blocks.count() - first);
        parallel_items(threads, n, [&](size_t i, unsigned) {
            texts[i] = PartText();
            blocks.format(first + i, texts[i]);
        });
        for (size_t i = 0; i < n; ++i)
            if (!take(texts[i].release())) return false;
    }
    return true;
}
}  // namespace

bool stream_rad(const LightingWorkspace& workspace, unsigned threads,
                const std::function<bool(std::string_view)>& sink) {
    return formatBlocks(workspace, threads, [&sink](std::string&& block) { return sink(block); });
}

std::string format_rad(const LightingWorkspace& workspace) {
    std::string text;
    stream_rad(workspace, 1, [&text](std::string_view block) {
        text.append(block);
        return true;
    });
    return text;
}

namespace {
bool streamRad(const LightingWorkspace& workspace, const std::string& path, unsigned threads) {
    StreamedFile file(path);
    return file.isOpen() &&
           stream_rad(workspace, threads, [&file](std::string_view block) { return file.write(block); }) &&
           file.commit();
}

// The fewest characters the text can take, one digit and a space a number: past the limit, the
// text goes straight to its file without first holding the limit's worth of it.
size_t leastRadBytes(const LightingWorkspace& workspace) {
    constexpr size_t kLeastRow = lighting::kPageSize * 3 * 2 + 2, kLeastCell = 3 * 2 + 1 + 2;
    return workspace.pages.size() * lighting::kPageSize * kLeastRow + workspace.grid.cellCount() * kLeastCell;
}

// The text formatted into memory while it stays within `heldBytes`; once past it, what is held
// goes to the file and the rest follows block by block. True with the whole text in `held`, or
// with the file committed and `streamed` set.
bool formatHeldOrStreamed(const LightingWorkspace& workspace, const std::string& path, unsigned threads,
                          size_t heldBytes, std::vector<std::string>& held, bool& streamed) {
    std::unique_ptr<StreamedFile> file;
    size_t heldSize = 0;
    const bool formatted = formatBlocks(workspace, threads, [&](std::string&& block) {
        if (!file) {
            heldSize += block.size();
            if (heldSize <= heldBytes) {
                held.push_back(std::move(block));
                return true;
            }
            file = std::make_unique<StreamedFile>(path);
            for (const std::string& piece : held)
                if (!file->write(piece)) return false;
            held = {};
        }
        return file->write(block);
    });
    streamed = file != nullptr;
    return formatted && (!file || file->commit());
}
}  // namespace

bool write_rad(std::shared_ptr<const LightingWorkspace> shared, const std::string& path,
               const std::string& imageDirectory, unsigned threads, LevParts* parts, CompileLog* log,
               size_t heldBytes) {
    const LightingWorkspace& workspace = *shared;
    std::vector<std::string> held;
    bool streamed = true;
    if (parts && leastRadBytes(workspace) <= heldBytes) {
        if (!formatHeldOrStreamed(workspace, path, threads, heldBytes, held, streamed)) return false;
    } else if (!streamRad(workspace, path, threads)) {
        return false;
    }
    if (parts && !streamed && !parts->save(path, std::move(held))) return false;
    if (parts && streamed)
        parts->streamed(path, [shared, threads](const std::function<bool(std::string_view)>& sink) {
            return stream_rad(*shared, threads, sink);
        });
    std::vector<char> written(workspace.pages.size());
    parallel_items(threads, workspace.pages.size(), [&](size_t p, unsigned) {
        written[p] = write_page_tga(page_image_name(imageDirectory, p), workspace.pages[p]);
    });
    // The level itself is still whole: a missing image is reported, not a failed "rad".
    for (size_t p = 0; p < written.size(); ++p)
        if (!written[p] && log)
            log_error(*log, "Sayfa resmi yazilamadi: %s", page_image_name(imageDirectory, p).c_str());
    return true;
}

bool write_rad(const LightingWorkspace& workspace, const std::string& path, const std::string& imageDirectory,
               unsigned threads, CompileLog* log) {
    // Without parts nothing keeps the workspace beyond the call: it is only borrowed.
    return write_rad(std::shared_ptr<const LightingWorkspace>(std::shared_ptr<void>(), &workspace), path,
                     imageDirectory, threads, nullptr, log);
}
