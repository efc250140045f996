#pragma once
#include <optional>
#include <string>
#include <vector>

// The autosave folder and the lock file of a running editor, without the window system: the
// autosave timer and the start-up recovery offer (app/Autosave.h) sit on top of these.

// Autosaves kept per map name; the oldest go first.
inline constexpr int kAutosavesKept = 10;

// "<folder of the options file>/autosave".
std::string autosaveFolderFor(const std::string& optionsPath);
// "<autosave folder>/divudire.lock", so the working directory gains one folder and nothing else.
std::string lockPathFor(const std::string& optionsPath);
// The name autosaves of a map go under: its file name without the ending, "isimsiz" for an
// untitled map.
std::string autosaveMapName(const std::string& mapPath);

// The autosaves of one map name, oldest first (by their serial number).
std::vector<std::string> listAutosaves(const std::string& folder, const std::string& mapName);
// Writes text as the next autosave of the map name (through a temporary file and a rename) and
// removes the oldest ones beyond keep. The new file's path, or nothing when it could not be
// written (the older autosaves are then left alone).
std::optional<std::string> writeAutosave(const std::string& folder, const std::string& mapName,
                                         const std::string& text, int keep = kAutosavesKept);
// The newest autosave of any map name that reads whole as a map with at least one entity;
// nothing when there is none. Damaged or empty files are passed over.
std::optional<std::string> newestRecoverableAutosave(const std::string& folder);

// The lock file marks a running editor: created at start-up, removed at a clean shutdown. It
// names its editor's process and host, so a lock found at start-up tells a previous run that
// ended without shutting down from another editor still running on the same options file.
enum class LockState {
    Absent,
    Running,     // its process is alive on this host
    LeftBehind,  // its process is gone, it names another host, or it cannot be read
};
LockState lockState(const std::string& path);
// "pid <process id>\nhost <host name>\n".
std::string lockText(long pid, const std::string& host);
std::string thisHost();

class EditorLock {
public:
    // False when the lock cannot be written (autosave still runs; only the next start cannot tell).
    bool create(const std::string& path);
    // Removes the lock this editor created; nothing when it holds none.
    void release();
    bool held() const { return !path_.empty(); }

private:
    std::string path_;
};
