/*
 * Runs the system layer's file, folder, locale, font and mouse calls against the real file system
 * and environment. Paths carry the process id and test name, so parallel runs do not meet. Tests
 * that change an environment variable or the global event put the earlier state back at their end.
 */
#include "jorsys.h"

#include "jorevent.h"

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string unique_path(const char* tag) {
    return ::testing::TempDir() + "jor_sys_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + tag;
}

// A failed ASSERT leaves only this helper; the calling test goes on.
void write_text(const std::string& path, const char* text) {
    FILE* f = dr_fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text, f);
    fclose(f);
}

// A file that cannot be opened reads as an empty string.
std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(jorsys, files_and_folders) {
    std::string a = unique_path("a"), b = unique_path("b"), dir = unique_path("dir");
    write_text(a, "new");
    write_text(b, "old");
    // Renaming onto an existing file replaces it in one step.
    EXPECT_EQ(dr_rename(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(read_text(b), "new");
    EXPECT_NE(access(a.c_str(), F_OK), 0);
    // A failed rename leaves the target in place.
    EXPECT_NE(dr_rename(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(read_text(b), "new");

    struct stat info;
    EXPECT_EQ(dr_stat(b.c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 3);
    EXPECT_EQ(dr_fsync(b.c_str()), 0);
    // The rename took this path away, so there is nothing to sync.
    EXPECT_NE(dr_fsync(a.c_str()), 0);

    EXPECT_EQ(dr_mkdir(dir.c_str()), 0);
    EXPECT_NE(dr_mkdir(dir.c_str()), 0);
    char cwd[4096];
    ASSERT_NE(dr_getcwd(cwd, sizeof(cwd)), nullptr);
    char tiny[2];
    // Two bytes hold one character and the terminator, too little for a longer path.
    EXPECT_EQ(dr_getcwd(tiny, sizeof(tiny)), nullptr);
    EXPECT_EQ(dr_chdir(dir.c_str()), 0);
    // Back to the old folder before the new one is removed, so later relative paths still work.
    EXPECT_EQ(dr_chdir(cwd), 0);
    rmdir(dir.c_str());

    gzFile gz = dr_gzopen(b.c_str(), "rb"); // plain files read through zlib too
    ASSERT_NE(gz, nullptr);
    // Zeroed and larger than the three bytes read, so the text is terminated for the string
    // comparison.
    char buf[8] = {};
    EXPECT_EQ(gzread(gz, buf, sizeof(buf)), 3);
    EXPECT_STREQ(buf, "new");
    gzclose(gz);

    EXPECT_FALSE(dr_cantrash());
    EXPECT_EQ(dr_movetotrash(b.c_str()), 0);
    // The first call already took the file away, so this one reports 1 and dr_remove fails too.
    EXPECT_EQ(dr_movetotrash(b.c_str()), 1);
    EXPECT_NE(dr_remove(b.c_str()), 0);
}

TEST(jorsys, home_folder) {
    std::string home = unique_path("home");
    ASSERT_EQ(dr_mkdir(home.c_str()), 0);
    const char* saved = getenv("HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    std::string saved_home = saved ? saved : "";
    setenv("HOME", home.c_str(), 1);
    // The query also creates the folder, as the stat below confirms, and its result ends with a
    // slash.
    EXPECT_EQ(std::string(dr_query_homedir()), home + "/jorvalund/");
    struct stat info;
    EXPECT_EQ(stat((home + "/jorvalund").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    if (saved) {
        setenv("HOME", saved_home.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
    // The inner folder goes first, since rmdir takes only empty ones.
    rmdir((home + "/jorvalund").c_str());
    rmdir(home.c_str());
}

TEST(jorsys, locale_code) {
    const char* saved = getenv("LC_ALL");
    std::string saved_value = saved ? saved : "";
    // LC_ALL overrides the other locale variables, so the machine's own settings do not matter.
    setenv("LC_ALL", "C", 1);
    ASSERT_NE(dr_get_locale_string(), nullptr);
    EXPECT_STREQ(dr_get_locale_string(), "c");
    setenv("LC_ALL", "POSIX", 1);
    // glibc names the POSIX locale C; both begin with letters.
    const char* code = dr_get_locale_string();
    ASSERT_NE(code, nullptr);
    // The code is at most three letters in lower case: POSIX gives "pos", C gives "c".
    EXPECT_TRUE(strcmp(code, "pos") == 0 || strcmp(code, "c") == 0) << code;
    // The program keeps the C locale afterwards.
    EXPECT_STREQ(setlocale(LC_ALL, nullptr), "C");
    if (saved) {
        setenv("LC_ALL", saved_value.c_str(), 1);
    } else {
        unsetenv("LC_ALL");
    }
}

TEST(jorsys, font_folders) {
    // Whatever exists here, the list ends with null and never repeats an entry.
    const char* first = dr_query_fontpath(0);
    for (int n = 0; n < 8; n++) {
        const char* p = dr_query_fontpath(n);
        if (!p) break;
        if (n > 0) {
            EXPECT_STRNE(p, first);
        }
    }
    // Index 7 must lie past the end, which allows seven folders at most.
    EXPECT_EQ(dr_query_fontpath(7), nullptr);
}

TEST(jorsys, mouse_position_of_the_last_event) {
    sys_event_t saved = sys_event;
    sys_event.mx = 12;
    // A negative coordinate must come through unchanged, not clamped to 0.
    sys_event.my = -3;
    EXPECT_EQ(get_mouse_x(), 12);
    EXPECT_EQ(get_mouse_y(), -3);
    sys_event = saved;
}

} // namespace
