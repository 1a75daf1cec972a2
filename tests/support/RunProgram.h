/*
 * Starts a program, waits for it to end, then reads back what it wrote. Sending output to files
 * means the child can't stall on a full pipe while the parent waits. The file names are fixed, so
 * runs sharing a folder overwrite each other's output.
 */
#pragma once
// Runs a program to its end with stdout and stderr caught in files of a test folder.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct ProgramRun {
    int exitCode = -1;  // -1: it could not start or did not exit normally
    std::string out, err;
};

inline ProgramRun RunProgram(const std::string& program, std::vector<std::string> args,
                             const std::filesystem::path& folder) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // The pointers refer into the strings of args, so args must not change between here and the
    // spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto outFile = folder / "stdout.txt", errFile = folder / "stderr.txt";
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&io, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // posix_spawn doesn't search PATH and returns its error instead of setting errno.
    const int rc = posix_spawn(&pid, program.c_str(), &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    ProgramRun run;
    int status = 0;
    // Death by a signal fails WIFEXITED and leaves -1.
    if (rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    auto read = [](const std::filesystem::path& p) {
        std::ifstream in(p);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    run.out = read(outFile);
    run.err = read(errFile);
    return run;
}
