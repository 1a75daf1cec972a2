#pragma once
// Lets a manager describe its saved fields once for both ways:
//
//   void Persist(engine::SaveArchive& archive) {
//       archive.Field("CurrentPlayerExp", CurrentPlayerExp, 0.0f);
//       archive.Field("CurrentPlayerLevel", CurrentPlayerLevel, 1);
//   }
//
// A loading archive reads each field (its default when absent or invalid); a
// saving archive writes them all and reaches the disk once, in Commit or when it
// goes out of scope.
#include <optional>
#include <string_view>

#include "engine/save/SaveFile.h"

namespace engine {

class SaveArchive {
public:
    enum class Mode { Load, Save };

    explicit SaveArchive(Mode mode) : mode_(mode) {
        if (mode_ == Mode::Save) batch_.emplace();
    }
    static SaveArchive Loading() { return SaveArchive(Mode::Load); }
    static SaveArchive Saving() { return SaveArchive(Mode::Save); }

    bool IsLoading() const { return mode_ == Mode::Load; }

    template <Saveable T, class D>
    void Field(std::string_view key, T& value, const D& defaultValue) {
        if (IsLoading())
            value = SaveFile::Load<T>(key, T(defaultValue));
        else
            ok_ = SaveFile::Save(key, value) && ok_;
    }

    // Without a default a loading archive leaves the field as it is when the key
    // is absent or invalid (dictionaries merged into initialised maps, for one).
    template <Saveable T>
    void Field(std::string_view key, T& value) {
        if (IsLoading()) {
            if (auto loaded = SaveFile::TryLoad<T>(key)) value = std::move(*loaded);
        } else {
            ok_ = SaveFile::Save(key, value) && ok_;
        }
    }

    // Writes a saving archive's fields; false when any of them failed.
    bool Commit() {
        if (batch_) ok_ = batch_->Commit() && ok_;
        return ok_;
    }

private:
    Mode mode_;
    std::optional<SaveFile::Batch> batch_;
    bool ok_ = true;
};

}  // namespace engine
