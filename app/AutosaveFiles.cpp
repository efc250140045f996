/*
 * Keeps numbered copies of maps in one folder and finds the newest one that still loads, and tells
 * from a lock file whether another editor process is alive. The folder is the only record:
 * writing, listing and recovery each scan it afresh and take map name and serial from the file
 * names. Filesystem calls use their error_code forms, so a missing folder gives an empty result
 * and not an exception. A lock is written as process number and host, and read back by asking the
 * system whether that process exists.
 */
#include "app/AutosaveFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include <signal.h>

#include <unistd.h>

#include "core/MapDocument.h"
#include "core/MapFile.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kEnding = ".map";
constexpr const char* kUntitledName = "isimsiz";

// One parsed file of the folder. It shares its name with the class in app/Autosave.h, so including
// that header here would make the plain name ambiguous.
struct Autosave {
    std::string path;
    std::string mapName;
    long serial = 0;
};

// "<map name>-<serial>.map"; false for anything else in the folder (temporary files included).
bool parseAutosave(const fs::path& file, Autosave& out) {
    const std::string name = file.filename().string();
    const std::string ending = kEnding;
    if (name.size() <= ending.size() || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    const std::string stem = name.substr(0, name.size() - ending.size());
    // The last dash separates the serial, so a map name may hold dashes itself:
    // "dm-two-000012.map" gives "dm-two" and 12.
    const size_t dash = stem.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 == stem.size()) return false;
    const std::string digits = stem.substr(dash + 1);
    // Nine digits at most keep std::stol in range even where long has 32 bits; a longer number
    // would make it throw.
    if (digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    out.path = file.string();
    out.mapName = stem.substr(0, dash);
    out.serial = std::stol(digits);
    return true;
}

std::vector<Autosave> scan(const std::string& folder) {
    std::vector<Autosave> found;
    std::error_code error;
    // A folder that cannot be opened sets error at once, so the loop does not run and the list is
    // empty. The order of the entries is unspecified, so callers sort.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        Autosave save;
        if (it->is_regular_file(error) && parseAutosave(it->path(), save)) found.push_back(save);
    }
    return found;
}

bool readsAsMap(const std::string& path) {
    MapDocument document;
    return document.load(path) && !document.entities.empty();
}
}  // namespace

std::string autosaveFolderFor(const std::string& optionsPath) {
    return (fs::path(optionsPath).parent_path() / "autosave").string();
}

std::string lockPathFor(const std::string& optionsPath) {
    return (fs::path(autosaveFolderFor(optionsPath)) / "divudire.lock").string();
}

std::string autosaveMapName(const std::string& mapPath) {
    // Only the last ending goes: "maps/arena.v2.map" becomes "arena.v2".
    const std::string stem = fs::path(mapPath).stem().string();
    // "<isimsiz>" has no usable file name; neither has a path without one.
    if (stem.empty() || stem.find_first_of("<>") != std::string::npos) return kUntitledName;
    return stem;
}

std::vector<std::string> listAutosaves(const std::string& folder, const std::string& mapName) {
    std::vector<Autosave> saves = scan(folder);
    std::erase_if(saves, [&](const Autosave& save) { return save.mapName != mapName; });
    // Compares the numbers, not the names, so the order holds when a serial outgrows its six
    // padded digits.
    std::sort(saves.begin(), saves.end(), [](const Autosave& a, const Autosave& b) { return a.serial < b.serial; });
    std::vector<std::string> paths;
    for (const Autosave& save : saves) paths.push_back(save.path);
    return paths;
}

std::optional<std::string> writeAutosave(const std::string& folder, const std::string& mapName,
                                         const std::string& text, int keep) {
    std::error_code error;
    // The result is not looked at here: without a folder the write below fails and reports it.
    fs::create_directories(folder, error);
    // The next serial is one above the highest present for this name, so numbering carries on
    // across runs and gaps are not refilled: 000003 and 000007 lead to 000008, an empty folder to
    // 000001.
    long serial = 0;
    for (const Autosave& save : scan(folder))
        if (save.mapName == mapName) serial = std::max(serial, save.serial);
    char number[32];
    std::snprintf(number, sizeof number, "%06ld", serial + 1);
    const std::string path = (fs::path(folder) / (mapName + "-" + number + kEnding)).string();
    // Returning before the clean-up means a failed write never costs an older autosave.
    if (!writeFileAtomically(path, text)) return std::nullopt;

    std::vector<std::string> saves = listAutosaves(folder, mapName);
    // With 12 files and keep 10, i takes 0 and 1, so the two oldest go. Adding on the left avoids
    // the unsigned wrap that size minus keep would give with fewer files. A keep of 0 or less
    // counts as 1, which spares the file just written.
    for (size_t i = 0; i + static_cast<size_t>(std::max(keep, 1)) < saves.size(); ++i) fs::remove(saves[i], error);
    return path;
}

std::optional<std::string> newestRecoverableAutosave(const std::string& folder) {
    struct Dated {
        Autosave save;
        fs::file_time_type time;
    };
    std::vector<Dated> saves;
    std::error_code error;
    for (const Autosave& save : scan(folder)) {
        // A file that vanished or whose time cannot be read is left out.
        const fs::file_time_type time = fs::last_write_time(save.path, error);
        if (!error) saves.push_back({save, time});
    }
    // Newest first; files written within the clock's resolution go by their serial.
    std::sort(saves.begin(), saves.end(), [](const Dated& a, const Dated& b) {
        // Time comes first because serials count per map name: serial 3 of one map may be newer
        // than serial 40 of another.
        if (a.time != b.time) return a.time > b.time;
        return a.save.serial > b.save.serial;
    });
    // Loading is the costly part, so it runs in order and stops at the first file that passes.
    for (const Dated& dated : saves)
        if (readsAsMap(dated.save.path)) return dated.save.path;
    return std::nullopt;
}

std::string lockText(long pid, const std::string& host) {
    return "pid " + std::to_string(pid) + "\nhost " + host + "\n";
}

std::string thisHost() {
    // The zeroed buffer and the size one short keep the name terminated even when gethostname cuts
    // it.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

LockState lockState(const std::string& path) {
    std::error_code error;
    // If the check itself fails, the lock counts as left behind, not as absent, so start-up still
    // offers recovery.
    if (!fs::exists(path, error)) return error ? LockState::LeftBehind : LockState::Absent;
    std::ifstream in(path);
    std::string pidWord, hostWord, host;
    long pid = 0;
    // A lock without both lines (an older editor's, or one cut short) cannot name a live editor.
    if (!(in >> pidWord >> pid >> hostWord) || pidWord != "pid" || hostWord != "host") return LockState::LeftBehind;
    std::getline(in >> std::ws, host);
    // Never 0 or negative: kill would reach a whole process group.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return LockState::LeftBehind;
    // Another host's process cannot be asked; offering its autosave back loses nothing.
    if (host != thisHost()) return LockState::LeftBehind;
    // EPERM: alive, under another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) return LockState::Running;
    return LockState::LeftBehind;
}

bool EditorLock::create(const std::string& path) {
    std::error_code error;
    fs::create_directories(fs::path(path).parent_path(), error);
    if (!writeFileAtomically(path, lockText(::getpid(), thisHost()))) return false;
    // Set only after the write succeeded, so held() stays false on failure and release() will not
    // remove a file this editor did not write.
    path_ = path;
    return true;
}

void EditorLock::release() {
    if (path_.empty()) return;
    std::error_code error;
    fs::remove(path_, error);
    // Forgotten even if the removal failed, so a second release does nothing.
    path_.clear();
}
