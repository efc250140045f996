#include "compiler/LevParts.h"

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {
constexpr size_t kCopyBlock = size_t{4} << 20;  // streamed parts are copied 4 MB at a time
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

bool StreamedFile::write(std::string_view bytes) {
    if (!file_ || failed_) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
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
    if (writer_.joinable()) writer_.join();
}

void LevParts::writeInBackground() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (background_) return;
    try {
        writer_ = std::thread([this] { writeQueued(); });
        background_ = true;
    } catch (const std::system_error&) {
        // No thread to spare: the saves stay in the caller's thread.
    }
}

bool LevParts::save(const std::string& path, std::string bytes) {
    std::vector<std::string> pieces;
    pieces.push_back(std::move(bytes));
    return save(path, std::move(pieces));
}

bool LevParts::finish(Write& write) {
    for (const std::string& piece : write.pieces)
        if (!write.file->write(piece)) return false;
    return write.file->commit();
}

void LevParts::keep(Write& write) {
    std::lock_guard<std::mutex> lock(mutex_);
    held_[write.path] = std::move(write.pieces);
}

bool LevParts::save(const std::string& path, std::vector<std::string> pieces) {
    Write write{path, std::make_unique<StreamedFile>(path), std::move(pieces)};
    if (!write.file->isOpen()) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    if (background_) {
        queue_.push_back(std::move(write));
        ++writing_;
        lock.unlock();
        changed_.notify_all();
        return true;
    }
    lock.unlock();
    if (!finish(write)) return false;
    keep(write);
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
        if (ok) held_[write.path] = std::move(write.pieces);
        --writing_;
        changed_.notify_all();
    }
}

void LevParts::waitForWrites() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return writing_ == 0; });
}

void LevParts::streamed(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    streamed_.insert(path);
}

void LevParts::clear() {
    waitForWrites();
    std::lock_guard<std::mutex> lock(mutex_);
    held_.clear();
    streamed_.clear();
}

namespace {
bool copyFile(const std::string& path, StreamedFile& out) {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return false;
    std::unique_ptr<char[]> block(new char[kCopyBlock]);
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(block.get(), 1, kCopyBlock, in);
        if (n > 0 && !out.write({block.get(), n})) ok = false;
        if (n < kCopyBlock || !ok) break;
    }
    if (std::ferror(in)) ok = false;
    std::fclose(in);
    return ok;
}
}  // namespace

bool LevParts::join(const std::string& levPath, const std::vector<std::string>& order, CompileLog& log) {
    waitForWrites();
    std::lock_guard<std::mutex> lock(mutex_);
    StreamedFile lev(levPath);
    bool ok = lev.isOpen();
    for (const std::string& part : order) {
        if (!ok) break;
        auto held = held_.find(part);
        if (held != held_.end()) {
            for (const std::string& piece : held->second) ok = ok && lev.write(piece);
        } else if (streamed_.count(part)) {
            // A streamed part that cannot be read back leaves the LEV unwritten rather than short.
            ok = copyFile(part, lev);
        } else {
            log_error(log, "Parca dosyasi LEV'e eklenmedi: %s", part.c_str());
        }
    }
    if (ok && lev.commit()) return true;
    log_error(log, "LEV dosyasi olusturulamadi: %s", levPath.c_str());
    return false;
}
