#include "compiler/LevParts.h"

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Part files written side by side: the last two parts of a compile, and the LEV, go out together.
constexpr int kWriters = 3;
}

StreamedFile::StreamedFile(std::string path) : path_(std::move(path)) {
    temp_ = path_ + ".tmp" + std::to_string(::getpid());
    file_ = std::fopen(temp_.c_str(), "wb");
}

StreamedFile::~StreamedFile() {
    if (file_) {
        std::fclose(file_);
        std::remove(temp_.c_str());
    }
}

void StreamedFile::reserve(size_t bytes) {
    // Only on a new file, and never with the library's slow fallback of writing zeros.
    if (!file_ || failed_ || written_ > 0 || bytes == 0) return;
    if (::fallocate(::fileno(file_), 0, 0, static_cast<off_t>(bytes)) == 0) reserved_ = bytes;
}

bool StreamedFile::write(std::string_view bytes) {
    if (!file_ || failed_) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    written_ += bytes.size();
    return !failed_;
}

namespace {
// Renaming over an existing file makes the file system allocate and flush the new file's blocks
// there and then (about 30 ms for a 30 MB LEV). The old file is linked aside instead, its name
// freed and the new file renamed onto it; the old one goes only once the new one is in place, and
// comes back when the rename fails.
bool replaceFile(const std::string& temp, const std::string& target) {
    const std::string aside = target + ".old" + std::to_string(::getpid());
    std::remove(aside.c_str());
    if (::link(target.c_str(), aside.c_str()) != 0) return std::rename(temp.c_str(), target.c_str()) == 0;
    if (::unlink(target.c_str()) != 0) {
        ::unlink(aside.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::rename(aside.c_str(), target.c_str());
        return false;
    }
    ::unlink(aside.c_str());
    return true;
}
}  // namespace

bool StreamedFile::commit() {
    if (!file_) return false;
    if (!failed_ && reserved_ > written_ &&
        (std::fflush(file_) != 0 || ::ftruncate(::fileno(file_), static_cast<off_t>(written_)) != 0))
        failed_ = true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed || !replaceFile(temp_, path_)) {
        std::remove(temp_.c_str());
        return false;
    }
    return true;
}

LevParts::~LevParts() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& writer : writers_) writer.join();
}

void LevParts::writeInBackground() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (background_) return;
    try {
        for (int w = 0; w < kWriters; ++w) writers_.emplace_back([this] { writeQueued(); });
    } catch (const std::system_error&) {
        // Fewer threads to spare: those started take every write, and with none the saves stay in
        // the caller's thread.
    }
    background_ = !writers_.empty();
}

bool LevParts::save(const std::string& path, std::string bytes) {
    std::vector<std::string> pieces;
    pieces.push_back(std::move(bytes));
    return save(path, std::move(pieces));
}

namespace {
size_t sizeOf(const std::vector<std::string>& pieces) {
    size_t bytes = 0;
    for (const std::string& piece : pieces) bytes += piece.size();
    return bytes;
}
}  // namespace

bool LevParts::finish(Write& write) {
    write.file->reserve(sizeOf(*write.pieces));
    for (const std::string& piece : *write.pieces)
        if (!write.file->write(piece)) return false;
    return write.file->commit();
}

bool LevParts::save(const std::string& path, std::vector<std::string> pieces) {
    Write write{path, std::make_unique<StreamedFile>(path),
                std::make_shared<const std::vector<std::string>>(std::move(pieces))};
    if (!write.file->isOpen()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    if (background_) {
        held_[path] = write.pieces;
        queue_.push_back(std::move(write));
        ++writing_;
        lock.unlock();
        changed_.notify_all();
        return true;
    }
    lock.unlock();
    if (!finish(write)) return false;
    lock.lock();
    held_[path] = std::move(write.pieces);
    return true;
}

void LevParts::writeQueued() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and nothing left to write
        Write write = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        const bool ok = finish(write);
        write.file.reset();  // a file not committed is removed here
        lock.lock();
        if (!ok) {
            auto held = held_.find(write.path);
            if (held != held_.end() && held->second == write.pieces) held_.erase(held);
        }
        --writing_;
        changed_.notify_all();
    }
}

void LevParts::waitForWrites() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return writing_ == 0; });
}

void LevParts::streamed(const std::string& path, Writer writer) {
    auto shared = std::make_shared<const Writer>(std::move(writer));
    std::lock_guard<std::mutex> lock(mutex_);
    streamed_[path] = std::move(shared);
}

void LevParts::clear() {
    waitForWrites();
    std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
    streamed_.clear();
}

std::vector<LevParts::Source> LevParts::sources(const std::vector<std::string>& order) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Source> from(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        auto held = held_.find(order[i]);
        if (held != held_.end())
            from[i].pieces = held->second;
        else if (auto streamed = streamed_.find(order[i]); streamed != streamed_.end())
            from[i].writer = streamed->second;
    }
    return from;
}

bool LevParts::join(const std::string& levPath, const std::vector<std::string>& order, CompileLog& log) {
    // The LEV is written while the part files still being written go on; a part whose file then
    // fails must be left out of the LEV too, which is then written again without it.
    std::vector<Source> from = sources(order);
    std::unique_ptr<StreamedFile> lev;
    bool ok = false;
    for (;;) {
        lev.reset();  // an earlier attempt's temporary file goes before the next takes its name
        lev = std::make_unique<StreamedFile>(levPath);
        ok = lev->isOpen();
        // The size is known when every part is held.
        size_t bytes = 0;
        bool known = true;
        for (const Source& source : from) {
            known = known && !source.writer;
            if (source.pieces) bytes += sizeOf(*source.pieces);
        }
        if (known) lev->reserve(bytes);
        for (size_t i = 0; i < order.size() && ok; ++i) {
            if (from[i].pieces) {
                for (const std::string& piece : *from[i].pieces) ok = ok && lev->write(piece);
            } else if (from[i].writer) {
                ok = (*from[i].writer)([&lev](std::string_view block) { return lev->write(block); });
            }
        }
        waitForWrites();
        std::vector<Source> now = sources(order);
        if (!ok || now == from) break;
        from = std::move(now);
    }
    for (size_t i = 0; i < order.size() && ok; ++i)
        if (!from[i].pieces && !from[i].writer) log_error(log, "Parca dosyasi LEV'e eklenmedi: %s", order[i].c_str());
    if (ok && lev->commit()) return true;
    log_error(log, "LEV dosyasi olusturulamadi: %s", levPath.c_str());
    return false;
}
