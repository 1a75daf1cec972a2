// The save file as the game finds it on disk: parsed, every kind of value read, then
// written again (the writer is where a hostile nesting would blow the stack).
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "FuzzInput.h"
#include "engine/core/Application.h"
#include "engine/save/SaveFile.h"

namespace {

enum class Hat { None, Cowboy_Hat, Cap_Hat };

std::filesystem::path dir;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzgame::QuietLog();
    // Memory-backed when the machine has it: every input is a file written and read.
    const std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    dir = base / ("sauria-fuzz-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::SaveFile;
    {
        std::ofstream(dir / "save.json", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SaveFile::Reload();
    (void)SaveFile::Load<std::int32_t>("CurrentPlayerGold", 0);
    (void)SaveFile::Load<float>("CurrentPlayerExp", 0.0f);
    (void)SaveFile::Load<bool>("ForestSeriesIsUnlocked", false);
    (void)SaveFile::Load<std::string>("PlayerName", std::string("Player"));
    (void)SaveFile::Load<Hat>("Current_ItemHatType_Equipped", Hat::None);
    (void)SaveFile::TryLoad<std::map<Hat, bool>>("Dictionary_ItemHat_IsPossessed");
    (void)SaveFile::TryLoad<std::map<std::int32_t, std::int32_t>>("Dictionary_Challenges_Play10Battles");
    (void)SaveFile::TryLoad<std::map<std::int32_t, bool>>("Dictionary_Missions_Unlocked_Desert");
    SaveFile::Save("TotalNumberGamesPlayed", std::int32_t{1});  // rewrites every value kept
    // Whatever was kept must read back as it was written.
    SaveFile::Reload();
    if (SaveFile::Load<std::int32_t>("TotalNumberGamesPlayed", 0) != 1) __builtin_trap();
    // A corrupt input was moved aside: keep the folder from filling up.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename() != "save.json") std::filesystem::remove(entry.path());
    return 0;
}
