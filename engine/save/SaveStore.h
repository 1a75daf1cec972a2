#pragma once
// The save file's JSON document behind SaveFile: read lazily and cached per save
// directory, rewritten whole on every change through a temporary file, fsync and
// rename, so that save.json is always either the old or the new contents.
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class SaveStore {
public:
    static SaveStore& Instance();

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
};

}  // namespace engine
