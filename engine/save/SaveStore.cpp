/*
 * Answers reads from a JSON document held in memory and copies that document whole to disk after
 * changes. Find, Put, Erase and DeleteFile first go through EnsureLoaded, which reads the file on
 * first use and again when the save directory changes. Put and Erase then mark the document dirty
 * and call Commit, which holds the write back while a batch is open. A file that fails the size,
 * type or parse checks goes to MoveAside, and the document stays empty so that callers fall back
 * to defaults.
 */
#include "engine/save/SaveStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Errno() { return std::strerror(errno); }

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// write may accept only part of the data, so the loop resumes at the first unwritten byte: if 4 of
// 10 bytes were taken, the next call offers 6 from offset 4. An interrupted call is retried; any
// other error returns with errno still set for the caller's message.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The rename is only durable once the directory entry is on disk too.
void SyncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

SaveStore& SaveStore::Instance() {
    static SaveStore store;
    return store;
}

std::string SaveStore::SaveDirectory() {
    const std::string& dir = Application::PersistentDataPath();
    return dir.empty() ? std::string(".") : dir;
}

std::string SaveStore::FilePath() const { return (fs::path(SaveDirectory()) / FileName()).string(); }

void SaveStore::EnsureLoaded() {
    const std::string dir = SaveDirectory();
    if (loaded_ && dir == loadedDirectory_) return;
    // Changes batched for the old directory belong there.
    if (loaded_ && dirty_) WriteToDisk();
    // WriteToDisk targets loadedDirectory_, so this must change only after the pending write
    // above, or the old directory's values would land in the new one.
    loadedDirectory_ = dir;
    loaded_ = true;
    dirty_ = false;
    reported_.clear();
    ReadFromDisk();
}

void SaveStore::ReadFromDisk() {
    // Reset before any check, so that each early return below leaves an empty object rather than
    // the previous directory's values.
    document_ = json::object();
    const std::string path = (fs::path(loadedDirectory_) / FileName()).string();
    std::error_code ec;
    if (!fs::exists(path, ec)) return;  // a first run; a stale save.json.tmp is never read
    if (!fs::is_regular_file(path, ec)) {
        // A folder (or anything else) in its place would refuse every save of the run:
        // it goes aside whole, kept under another name, as a corrupt file does.
        MoveAside(path, fs::is_directory(path, ec) ? "it is a folder, not a file" : "it is not a regular file");
        return;
    }

    const std::uintmax_t size = fs::file_size(path, ec);
    // Checked before the stream is opened, so an oversized file is never pulled into memory. If
    // the size query itself fails, size means nothing and the read below decides.
    if (!ec && size > kMaxFileBytes) {
        MoveAside(path, std::to_string(size) + " bytes, more than a save file holds");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        LogError("Save file " + path + " could not be read (" + Errno() + "); using defaults");
        return;
    }
    std::string reason;
    json parsed;
    if (!Parse(text.str(), &parsed, &reason)) {
        MoveAside(path, reason);
        return;
    }
    document_ = std::move(parsed);
}

bool SaveStore::Parse(std::string_view text, json* out, std::string* reason) {
    if (text.size() > kMaxFileBytes) {
        *reason = std::to_string(text.size()) + " bytes, more than a save file holds";
        return false;
    }
    // Nesting is counted before parsing, outside strings, so that no deep value is ever built.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // A backslash skips the character after it, so an escaped quote does not end the
            // string and brackets inside text stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) {
                *reason = "values nested deeper than " + std::to_string(kMaxDepth) + " levels";
                return false;
            }
        } else if (c == '}' || c == ']') {
            // Unbalanced closers can take depth below zero; that does no harm here, because
            // json::parse rejects such text afterwards.
            --depth;
        }
    }
    try {
        json parsed = json::parse(text);
        if (!parsed.is_object()) {
            *reason = std::string("it holds a JSON ") + parsed.type_name() + ", not an object";
            return false;
        }
        *out = std::move(parsed);
        return true;
    } catch (const json::exception& e) {
        *reason = e.what();
        return false;
    }
}

void SaveStore::MoveAside(const std::string& path, const std::string& reason) {
    if (WritesDisabled()) {
        LogError("Save file " + path + " is corrupt (" + reason + "); using defaults and leaving it as it is");
        return;
    }
    std::string aside = path + ".corrupt-" + Timestamp();
    std::error_code ec;
    // rename would replace an existing file, so a free name is sought first: the plain time stamp,
    // then the same with -2, -3 and so on. Two corrupt files within one second are therefore both
    // kept.
    for (int n = 2; fs::exists(aside, ec); ++n) aside = path + ".corrupt-" + Timestamp() + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) {
        LogError("Save file " + path + " is corrupt (" + reason + ") and could not be moved aside (" + ec.message() +
                 "); using defaults, the next save replaces it");
        return;
    }
    LogError("Save file " + path + " is corrupt (" + reason + "); moved it to " + aside + " and using defaults");
}

// The pointer leads into document_, so use it before the next change, reload or directory switch,
// which may destroy the value.
const json* SaveStore::Find(std::string_view key) {
    EnsureLoaded();
    auto it = document_.find(key);
    return it == document_.end() ? nullptr : &*it;
}

bool SaveStore::Put(std::string_view key, json value) {
    EnsureLoaded();
    document_[std::string(key)] = std::move(value);
    dirty_ = true;
    return Commit();
}

bool SaveStore::Erase(std::string_view key) {
    EnsureLoaded();
    auto it = document_.find(key);
    // An absent key already meets the request, so this succeeds without marking the document dirty
    // or writing.
    if (it == document_.end()) return true;
    document_.erase(it);
    dirty_ = true;
    return Commit();
}

bool SaveStore::DeleteFile() {
    ++deletions_;
    // Settles loadedDirectory_ before the paths below are built, and flushes changes still pending
    // for a previous directory.
    EnsureLoaded();
    document_ = json::object();
    dirty_ = false;
    reported_.clear();
    if (WritesDisabled()) return true;  // forgotten in memory; the folder is another process's
    const fs::path dir(loadedDirectory_);
    std::error_code ec;
    fs::remove(dir / (FileName() + ".tmp"), ec);
    // Removing a file that does not exist sets no error, so deleting twice succeeds. This call
    // also overwrites ec, so only a failure on the save file itself is reported.
    fs::remove(dir / FileName(), ec);
    if (ec) {
        unsavedReason_ = "could not be deleted: " + ec.message();
        LogError("Save file " + (dir / FileName()).string() + " " + unsavedReason_);
        return false;
    }
    unsavedReason_.clear();
    return true;
}

// Pending changes are dropped, not written. The next access sees loaded_ false and reads the file
// again.
void SaveStore::Forget() {
    unsavedReason_.clear();
    loaded_ = false;
    dirty_ = false;
    batchDepth_ = 0;
    document_ = json::object();
    reported_.clear();
}

bool SaveStore::EndBatch() {
    // Forget may have zeroed the depth while a batch was open; the guard keeps that batch's end
    // from making it negative.
    if (batchDepth_ > 0) --batchDepth_;
    return Commit();
}

// True inside a batch means only that the change is held in memory; the outcome of the write comes
// from the EndBatch that brings the depth to zero.
bool SaveStore::Commit() {
    if (batchDepth_ > 0 || !dirty_) return true;
    return WriteToDisk();
}

bool SaveStore::FirstReport(std::string_view key) { return reported_.emplace(key).second; }

bool SaveStore::WriteToDisk() {
    dirty_ = false;
    // Reported as success because the values remain usable in memory; the warning appears once per
    // DisableWrites call.
    if (WritesDisabled()) {
        if (!reportedDisabled_) LogWarning("Save file not written: " + writesDisabled_);
        reportedDisabled_ = true;
        return true;
    }
    ++writes_;
    const fs::path dir(loadedDirectory_);
    const std::string finalPath = (dir / FileName()).string();
    // The temporary file sits beside the final one because rename replaces a file atomically only
    // within one file system.
    const std::string tempPath = (dir / (FileName() + ".tmp")).string();
    std::error_code ec;
    fs::create_directories(dir, ec);

    // Invalid UTF-8 was refused at Put; replacing here only guards the writer.
    const std::string text = document_.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        unsavedReason_ = "cannot create " + tempPath + ": " + Errno();
        LogError("Save file " + finalPath + " not written: " + unsavedReason_);
        return false;
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the new
    // name pointing at incomplete contents.
    const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // Captured before close, which may overwrite errno.
    const std::string writeError = written ? std::string() : Errno();
    ::close(fd);
    if (!written || ::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        unsavedReason_ = written ? Errno() : writeError;
        LogError("Save file " + finalPath + " not written (" + unsavedReason_ + ")");
        ::unlink(tempPath.c_str());
        return false;
    }
    SyncDirectory(dir.string());
    unsavedReason_.clear();
    return true;
}

}  // namespace engine
