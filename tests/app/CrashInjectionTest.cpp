// The game killed (SIGKILL) at many points of its saving, across a loop of fights:
// every time, save.json must still be valid and hold no less progress than it did
// before the fight (what was on disk is what the game had acknowledged). Also the
// save folder's lock between two game processes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/TestFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

const std::string kGame = SAURIA_BINARY_DIR "/app/sauria";
constexpr double kExpPerLevel = 2500;

struct Progress {
    long played = 0, level = 1, gold = 0;
    double exp = 0;
    double Total() const { return static_cast<double>(level) * kExpPerLevel + exp; }
};

class CrashInjectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = FreshTestFolder("sauria-crash");
        fs::create_directories(dir_ / "save");
        std::ofstream(dir_ / "fight.txt") << "when EndGame_MenuRewards after 3.5 press Button_Reward_NormalGold\n"
                                             "at 110 quit\n";
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path SaveDir() const { return dir_ / "save"; }

    pid_t Start(std::vector<std::string> args) {
        args.insert(args.begin(), kGame);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&io, 2, (dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, kGame.c_str(), &io, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&io);
        return rc == 0 ? pid : -1;
    }
    std::vector<std::string> FightArgs() const {
        return {"--headless",   "--quiet",         "--scene",      "BaseScene", "--dev-start",
                "VS_AI_InGame", "--decor",         "Decor_Forest", "--input",   (dir_ / "fight.txt").string(),
                "--save-dir",   SaveDir().string()};
    }
    std::string Stderr() const {
        std::ifstream in(dir_ / "stderr.txt");
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Reads save.json; fails the test when it is not a valid save.
    Progress OnDisk() {
        std::ifstream in(SaveDir() / "save.json");
        std::ostringstream text;
        text << in.rdbuf();
        const json doc = json::parse(text.str(), nullptr, false);
        EXPECT_TRUE(doc.is_object()) << "save.json is not valid: " << text.str();
        Progress p;
        if (!doc.is_object()) return p;
        p.played = doc.value("TotalNumberGamesPlayed", 0L);
        p.level = doc.value("CurrentPlayerLevel", 1L);
        p.gold = doc.value("CurrentPlayerGold", 0L);
        p.exp = doc.value("CurrentPlayerExp", 0.0);
        return p;
    }
    // A save as the game writes it (whole file replaced), close below a level-up so
    // that each fight's reward raises the level.
    void Write(const Progress& p) {
        const json doc = {{"TotalNumberGamesPlayed", p.played},
                          {"CurrentPlayerLevel", p.level},
                          {"CurrentPlayerGold", p.gold},
                          {"CurrentPlayerExp", p.exp}};
        std::ofstream(SaveDir() / "seed.tmp") << doc.dump();
        fs::rename(SaveDir() / "seed.tmp", SaveDir() / "save.json");
    }

    fs::path dir_;
};

// Runs one fight and kills it at the killAt-th change of a save file in the folder
// (never, when killAt is negative). Returns the exit status.
int FightKilledAt(pid_t pid, const fs::path& saveDir, int killAt, bool* killed) {
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch, saveDir.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM);
    int seen = 0, status = 0;
    *killed = false;
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (true) {
        if (::waitpid(pid, &status, WNOHANG) == pid) break;
        if (Clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            ADD_FAILURE() << "a fight did not end within a minute";
            break;
        }
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 5) <= 0) continue;
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->len == 0 || std::string(e->name).rfind("save.json", 0) != 0) continue;
            if (seen++ == killAt && !*killed) {
                ::kill(pid, SIGKILL);
                *killed = true;
            }
        }
    }
    ::close(watch);
    return status;
}

TEST_F(CrashInjectionTest, KillsDuringSavesNeverCorruptOrLoseAcknowledgedProgress) {
    ASSERT_TRUE(fs::exists(kGame)) << kGame;
    Progress acknowledged{0, 1, 0, 2490};
    Write(acknowledged);
    int kills = 0, finished = 0;
    // Each fight writes save.json a few times (temporary file created, written,
    // closed, renamed): a kill lands at each of those changes in turn, then a few
    // fights run to their end.
    for (int killAt = 0; killAt < 24; ++killAt) {
        const pid_t pid = Start(FightArgs());
        ASSERT_GT(pid, 0);
        bool killed = false;
        const int status = FightKilledAt(pid, SaveDir(), killAt % 18 == 17 ? -1 : killAt % 18, &killed);
        const Progress now = OnDisk();
        SCOPED_TRACE("kill at change " + std::to_string(killAt) + (killed ? " (killed)" : " (not killed)"));
        EXPECT_TRUE(std::none_of(fs::directory_iterator(SaveDir()), fs::directory_iterator(),
                                 [](const fs::directory_entry& e) {
                                     return e.path().filename().string().find("corrupt") != std::string::npos;
                                 }))
            << "nothing was moved aside as corrupt";
        EXPECT_GE(now.played, acknowledged.played);
        EXPECT_LE(now.played, acknowledged.played + 1);
        EXPECT_GE(now.Total(), acknowledged.Total())
            << "experience and level went back: level " << now.level << " exp " << now.exp;
        EXPECT_GE(now.gold, acknowledged.gold);
        if (killed) {
            ++kills;
        } else {
            ++finished;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Stderr();
            EXPECT_EQ(now.played, acknowledged.played + 1) << "a whole fight is saved";
            EXPECT_GT(now.level, acknowledged.level) << "its reward raised the level";
            EXPECT_GT(now.gold, acknowledged.gold);
        }
        acknowledged = now;
        // Back just under the next level, so that the next reward raises it again.
        acknowledged.exp = 2490;
        Write(acknowledged);
    }
    EXPECT_GE(kills, 12) << "most fights were killed while saving";
    EXPECT_GE(finished, 1);
}

TEST_F(CrashInjectionTest, ASecondGameOnTheSameSaveIsRefusedUnlessItDoesNotSave) {
    ASSERT_TRUE(fs::exists(kGame)) << kGame;
    const pid_t first =
        Start({"--headless", "--quiet", "--realtime", "--seconds", "600", "--save-dir", SaveDir().string()});
    ASSERT_GT(first, 0);
    // Its lock is taken before its first frame; wait for the lock file.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!fs::exists(SaveDir() / "save.lock") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    int status = 0;
    const pid_t second = Start({"--headless", "--quiet", "--frames", "10", "--save-dir", SaveDir().string()});
    ::waitpid(second, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    EXPECT_NE(Stderr().find("in use by another game process"), std::string::npos) << Stderr();

    const pid_t reader =
        Start({"--headless", "--quiet", "--frames", "10", "--no-save", "--save-dir", SaveDir().string()});
    ::waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Stderr();

    ::kill(first, SIGKILL);
    ::waitpid(first, &status, 0);
    // The lock goes with the process, however it ended.
    const pid_t after = Start({"--headless", "--quiet", "--frames", "10", "--save-dir", SaveDir().string()});
    ::waitpid(after, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Stderr();
}

}  // namespace
