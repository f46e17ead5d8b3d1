// Test helper for runs of the program: a savegame of a freshly made 64 x 64 start-up world, to pass
// with -load where the new-world dialog would otherwise wait for a click. The world is made by the
// test binary in a process of its own, so the caller's pak registries and settings stay untouched.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace start_savegame {

// Makes the savegame at path by running the maker test of the main test binary; false on failure.
inline bool write(const std::string& path) {
    const std::string exe = JOR_BUILD_DIR "/tests/jorvalund_tests";
    pid_t pid = fork();
    if (pid == 0) {
        setenv("JOR_START_SAVEGAME", path.c_str(), 1);
        // A sharded run's settings would leave the maker out of this one-test run.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        unsetenv("GTEST_SHARD_STATUS_FILE");
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!freopen("/dev/null", "w", stdout)) _exit(121);
        execl(exe.c_str(), exe.c_str(), "--gtest_filter=start_savegame.DISABLED_make",
              "--gtest_also_run_disabled_tests", (char*)nullptr);
        _exit(122);
    }
    if (pid < 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && std::filesystem::exists(path);
}

// One savegame per test process, made on first use; its path, or empty when it could not be made.
inline const std::string& path() {
    static const std::string made = [] {
        const std::string p = "/tmp/jor_start_savegame_" + std::to_string(getpid()) + ".sve";
        if (!write(p)) return std::string();
        // The file goes with the process.
        std::atexit(
            [] { std::filesystem::remove("/tmp/jor_start_savegame_" + std::to_string(getpid()) + ".sve"); });
        return p;
    }();
    return made;
}

// Copies the savegame into folder as name (folders made); false when there is none.
inline bool place(const std::string& folder, const std::string& name) {
    if (path().empty()) return false;
    std::filesystem::create_directories(folder);
    std::error_code ec;
    std::filesystem::copy_file(path(), folder + "/" + name, std::filesystem::copy_options::overwrite_existing,
                               ec);
    return !ec;
}

} // namespace start_savegame
