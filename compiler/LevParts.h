#pragma once
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>
#include "compiler/CompileLog.h"

// A file written in pieces through a temporary file beside it, renamed over the target only when
// every piece was written: a failed write never leaves half a file.
class StreamedFile {
public:
    explicit StreamedFile(std::string path);
    ~StreamedFile();  // a file not committed is removed
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    bool isOpen() const { return file_ != nullptr; }
    // Allocates the blocks of a file of `bytes` bytes before it is written: the file system then
    // takes the writes far faster than when it allocates as they come. Best effort; a file left
    // shorter is cut to what was written.
    void reserve(size_t bytes);
    bool write(std::string_view bytes);
    // Closes and renames; false (nothing left behind) when any step failed.
    bool commit();

private:
    std::string path_, temp_;
    std::FILE* file_ = nullptr;
    size_t reserved_ = 0, written_ = 0;
    bool failed_ = false;
};

// The part files of one compile. A part saved here goes to its file and its bytes stay in memory
// for the LEV; a part its writer streams to disk (the light grid can be hundreds of MB) is named
// here with that writer, and the join has it write the same bytes again into the LEV: a part file
// is never read back (under memory pressure that means from the disk). Parts may be saved from
// several threads at once. Once written in the background, part files are written by a few
// threads of their own while the compile goes on, and the LEV is joined from the bytes in memory
// while the last parts are still going to their files.
class LevParts {
public:
    LevParts() = default;
    ~LevParts();  // waits for the writes under way
    LevParts(const LevParts&) = delete;
    LevParts& operator=(const LevParts&) = delete;

    // Saves from now on return once the file is created; its bytes are written behind the caller.
    void writeInBackground();

    // Writes the part file; false when it cannot be created (the part then stays out of the LEV).
    // In the background, a part whose writing fails later also stays out of the LEV, and the join
    // names it.
    bool save(const std::string& path, std::string bytes);
    // The same for a part made in pieces, its bytes being the pieces one after the other: a large
    // part then never has to be copied into one string.
    bool save(const std::string& path, std::vector<std::string> pieces);
    // Hands a part's bytes to a sink in order; false as soon as the sink refuses them.
    using Writer = std::function<bool(const std::function<bool(std::string_view)>& sink)>;
    // A part already written to its file by `writer`, which must give the same bytes again (and
    // keep alive what it reads) until the parts are cleared.
    void streamed(const std::string& path, Writer writer);
    void clear();

    // Writes the LEV: the parts in the given order, byte for byte with nothing between them. A part
    // not written by this compile is left out with a line in the error list. False, reported,
    // when the LEV cannot be created.
    bool join(const std::string& levPath, const std::vector<std::string>& order, CompileLog& log);

private:
    using Pieces = std::shared_ptr<const std::vector<std::string>>;
    struct Write {
        std::string path;
        std::unique_ptr<StreamedFile> file;
        Pieces pieces;  // shared with the LEV's join, which may read them while they are written
    };
    using Rewriter = std::shared_ptr<const Writer>;
    // Where the LEV takes a part from: its pieces, its writer, or nowhere (both empty).
    struct Source {
        Pieces pieces;
        Rewriter writer;
        bool operator==(const Source&) const = default;
    };
    static bool finish(Write& write);
    void writeQueued();
    void waitForWrites();
    std::vector<Source> sources(const std::vector<std::string>& order);

    std::mutex mutex_;
    // The pieces of each part: written, or being written in the background (a failed write takes
    // its part out again).
    std::map<std::string, Pieces> held_;
    std::map<std::string, Rewriter> streamed_;
    // The background writers and their queue; `writing_` counts the writes queued and under way.
    std::vector<std::thread> writers_;
    std::condition_variable changed_;
    std::deque<Write> queue_;
    size_t writing_ = 0;
    bool background_ = false, stopping_ = false;
};
