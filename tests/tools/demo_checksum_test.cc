// The demo pak set is the same on every run and build, and its pak-set checksum follows its
// descriptors: equal for equal bytes, different when one descriptor byte changes.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "demo_pakset.h"
#include "descriptor/reader/obj_reader.h"
#include "network/pakset_info.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The registries fill once per process, so each set is loaded in a child of its own; it hands
// back the pak-set checksum as text ("" when loading failed).
std::string checksum_of_set(const fs::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable(); // descriptors live until the process ends
#endif
        obj_reader_t::fatal_hook = [](const char*) { _exit(2); };
        const std::string path = folder.string() + "/";
        obj_reader_t::read_file(demo_pakset::theme_pak().c_str());
        if (!obj_reader_t::load(path.c_str(), "checksum") || !obj_reader_t::finish_loading()) _exit(3);
        pakset_info_t::calculate_checksum();
        const std::string text = pakset_info_t::get_checksum()->get_str();
        if (write(fds[1], text.data(), text.size()) != (ssize_t)text.size()) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, (size_t)n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "";
}

// Runs the build's generator into a folder of its own.
bool generate(const fs::path& out) {
    const std::string cmd =
        std::string(JOR_BUILD_DIR) + "/tools/make_demo_pakset '" + out.string() + "' > /dev/null";
    return system(cmd.c_str()) == 0;
}

} // namespace

TEST(demo_pakset_checksum, same_bytes_on_every_run_and_a_checksum_that_follows_them) {
    const fs::path built = fs::path(JOR_BUILD_DIR) / "pak";
    const fs::path again = fs::path(::testing::TempDir()) / "demo_again";
    ASSERT_TRUE(generate(again));
    size_t files = 0;
    // Every file the generator writes (the build adds the demo scenarios beside them).
    for (const auto& e : fs::recursive_directory_iterator(again)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), again);
        ASSERT_TRUE(fs::exists(built / rel)) << rel;
        EXPECT_EQ(read_file(built / rel), read_file(e.path())) << rel << " differs between two runs";
        files++;
    }
    EXPECT_GT(files, 20u);

    const std::string first = checksum_of_set(built);
    ASSERT_NE(first, "");
    EXPECT_EQ(checksum_of_set(again), first);

    // One byte of one goods descriptor's data: the first GOOD node's base value.
    const fs::path goods = again / "goods.pak";
    std::string bytes = read_file(goods);
    const size_t node = bytes.find("GOOD");
    ASSERT_NE(node, std::string::npos);
    bytes[node + 8 + 2] ^= 0x01; // behind the 8-byte node header and the version word
    std::ofstream(goods, std::ios::binary | std::ios::trunc) << bytes;
    const std::string changed = checksum_of_set(again);
    ASSERT_NE(changed, "");
    EXPECT_NE(changed, first);
    fs::remove_all(again);
}
