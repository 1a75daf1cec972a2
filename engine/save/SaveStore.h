#pragma once
// The save file's JSON document behind SaveFile: read lazily and cached per save
// directory, rewritten whole on every change through a temporary file, fsync and
// rename, so that save.json is always either the old or the new contents.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class SaveStore {
public:
    // A save file past these bounds is treated as corrupt: the game's own saves are
    // a few kilobytes two levels deep, and the JSON writer recurses per level.
    static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
    static constexpr int kMaxDepth = 32;

    static SaveStore& Instance();

    // Parses save.json's text into an object; false with the reason when it is not
    // one, is deeper than kMaxDepth or longer than kMaxFileBytes.
    static bool Parse(std::string_view text, nlohmann::json* out, std::string* reason);

    // Null when the key is absent.
    const nlohmann::json* Find(std::string_view key);
    bool Has(std::string_view key) { return Find(key) != nullptr; }
    // Stores the value and writes the file (or marks it dirty inside a batch).
    bool Put(std::string_view key, nlohmann::json value);
    bool Erase(std::string_view key);
    bool DeleteFile();
    void Forget();

    void BeginBatch() { ++batchDepth_; }
    // Writes the file when the outermost batch ends with changes pending.
    bool EndBatch();

    // True the first time a key is reported since the file was read (keeps logs short).
    bool FirstReport(std::string_view key);

    static std::string SaveDirectory();
    static std::string FileName() { return "save.json"; }
    std::string FilePath() const;
    // Without writes (a save folder that another process holds): saves change the
    // values in memory only, and the first one says so in the log.
    void DisableWrites(std::string reason) {
        writesDisabled_ = std::move(reason);
        reportedDisabled_ = false;
    }
    bool WritesDisabled() const { return !writesDisabled_.empty(); }

    // Files written since the process started (tests count the writes of one change).
    long WriteCount() const { return writes_; }
    // Deletions of the whole file asked for since the process started.
    long DeletionCount() const { return deletions_; }
    // Why the last write failed; empty once a later one succeeds (each write holds every
    // value). Non-empty at the end of a run: progress of that run is not on disk.
    const std::string& UnsavedReason() const { return unsavedReason_; }

private:
    void EnsureLoaded();
    void ReadFromDisk();
    void MoveAside(const std::string& path, const std::string& reason);
    bool Commit();
    bool WriteToDisk();

    nlohmann::json document_ = nlohmann::json::object();
    std::string loadedDirectory_;
    bool loaded_ = false;
    int batchDepth_ = 0;
    bool dirty_ = false;
    std::set<std::string, std::less<>> reported_;
    long writes_ = 0;
    long deletions_ = 0;
    std::string writesDisabled_;
    bool reportedDisabled_ = false;
    std::string unsavedReason_;
};

}  // namespace engine
