// Runs every test headless: SDL's dummy video and audio drivers, unless the caller
// has chosen others (for example the offscreen driver). Also gives each test process a
// scratch folder of its own as ::testing::TempDir(), removed when that process ends, so
// files left by death-test children (which abort before cleaning up) go with it. The process
// works inside that folder too, so what a window or dialog writes beside itself ("save/",
// "maps/") goes with it rather than into the build tree.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {
struct headless_environment_t {
    std::string scratch;
    pid_t owner = 0;
    std::filesystem::path original;

    headless_environment_t() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // Death-test children are new processes with the parent's environment: they find
        // the folder already named and leave its removal to the parent.
        if (getenv("JOR_TEST_SCRATCH")) {
            return;
        }
        const char* base = getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/jor_tests_XXXXXX";
        if (!mkdtemp(pattern.data())) {
            return; // tests then use the plain temporary folder
        }
        scratch = pattern;
        owner = getpid();
        setenv("JOR_TEST_SCRATCH", scratch.c_str(), 1);
        setenv("TEST_TMPDIR", (scratch + "/").c_str(), 1);
        const std::string work = scratch + "/work";
        std::error_code ignored;
        std::filesystem::create_directory(work, ignored);
        original = std::filesystem::current_path(ignored);
        if (chdir(work.c_str()) != 0) original.clear();
    }

    ~headless_environment_t() {
        // A child that ends through exit() runs this too: only the creator removes.
        if (!scratch.empty() && getpid() == owner) {
            std::error_code ignored;
            if (!original.empty()) std::filesystem::current_path(original, ignored);
            std::filesystem::remove_all(scratch, ignored);
        }
    }
} headless_environment;
} // namespace
