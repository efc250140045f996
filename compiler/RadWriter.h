#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include "compiler/CompileLog.h"
#include "compiler/LevParts.h"
#include "compiler/LightingWorkspace.h"

// Writes one page as an uncompressed 24-bit TGA (bottom row first, B G R). False on failure.
bool write_page_tga(const std::string& fileName, const LightmapPage& page, int width = lighting::kPageSize,
                    int height = lighting::kPageSize);

// Page image names: "radpack%d.tga" in imageDirectory (empty: the current working directory).
std::string page_image_name(const std::string& imageDirectory, size_t page);

// The "rad" text: page list with every texel, light grid, lit models.
std::string format_rad(const LightingWorkspace& workspace);
// The same text in blocks of whole lines, in order, formatted on `threads` threads; only a few
// blocks are held at a time. False as soon as the sink refuses a block.
bool stream_rad(const LightingWorkspace& workspace, unsigned threads,
                const std::function<bool(std::string_view)>& sink);

// A "rad" text up to this size is held for the LEV like the other parts; a larger one (a wide light
// grid) is only streamed.
constexpr size_t kHeldRadBytes = size_t{64} << 20;

// Writes the "rad" part and, when it could be written, every page image. False when the part file
// cannot be written; a page image that cannot be written is named in the log's errors. With parts,
// a text of up to `heldBytes` is saved there and held for the LEV; a larger one goes to its file as
// it is formatted and is named there with its formatter, so the LEV formats it again rather than
// reading the file back: the parts then keep the workspace until they are cleared.
bool write_rad(std::shared_ptr<const LightingWorkspace> workspace, const std::string& path,
               const std::string& imageDirectory, unsigned threads, LevParts* parts, CompileLog* log = nullptr,
               size_t heldBytes = kHeldRadBytes);
// The part and its images alone.
bool write_rad(const LightingWorkspace& workspace, const std::string& path, const std::string& imageDirectory = {},
               unsigned threads = 1, CompileLog* log = nullptr);
