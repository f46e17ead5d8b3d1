/*
 * Builds a small folder tree for each test and checks which names searchfolder_t finds there, in
 * which order, and with or without the folder in front. A call of search starts a new list, while
 * search_path adds to the present one. The completion of file names works on the text alone and
 * needs no folders.
 */
#include "utils/searchfolder.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class searchfolder_test : public ::testing::Test {
protected:
    void SetUp() override {
        root = ::testing::TempDir() + "jor_searchfolder_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        // A run that broke off may have left a folder of the same name, and its files would change
        // the counts.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root + "pak");
        std::filesystem::create_directories(root + "text");
        std::filesystem::create_directories(root + "save");
        for (const char* f : {"pak/ground.Outside.pak", "pak/X.PAK", "pak/x.pak.bak", "pak/b.pak",
                              "pak/..odd.pak", "pak/.hidden.pak", "text/de.tab", "text/code.tab",
                              "text/en.tab", "save/game.sve", "save/oldgame.SVE", "save/game.sve.bak"}) {
            FILE* file = fopen((root + f).c_str(), "w");
            ASSERT_NE(file, nullptr) << f;
            fclose(file);
        }
        // A folder with a matching extension shows that folders are listed too.
        std::filesystem::create_directories(root + "pak/folder.pak");
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    static std::vector<std::string> names(const searchfolder_t& sf) {
        std::vector<std::string> v;
        for (const char* n : sf) v.push_back(n);
        return v;
    }

    std::string root;
};

TEST_F(searchfolder_test, matches_extensions_without_regard_to_case_in_sorted_order) {
    searchfolder_t sf;
    // The folder holds seven entries. The one ending in .bak and the one starting with two dots
    // drop out, which leaves five.
    EXPECT_EQ(sf.search(root + "pak/", "pak", false, false), 5);
    // Sorted byte-wise; folders match like files; ".." names are skipped, other dot names not.
    EXPECT_EQ(names(sf), (std::vector<std::string>{".hidden.pak", "X.PAK", "b.pak", "folder.pak",
                                                   "ground.Outside.pak"}));

    // Without the two false flags the names carry the searched folder in front. The count is 5
    // again, not 10, as the list starts anew.
    EXPECT_EQ(sf.search(root + "pak/", "pak"), 5);
    EXPECT_EQ(names(sf)[4], root + "pak/ground.Outside.pak");
}

TEST_F(searchfolder_test, name_prefixes_and_full_names) {
    searchfolder_t sf;
    // The part after the last slash has to match the end of the name before the extension, so
    // code.tab is found along with de.tab.
    EXPECT_EQ(sf.search(root + "text/de", "tab", false, false), 2);
    EXPECT_EQ(names(sf), (std::vector<std::string>{"code.tab", "de.tab"}));

    // The given name brings its own extension, so the one passed separately has no effect. The
    // match is again at the end and ignores case, which finds oldgame.SVE but not game.sve.bak.
    EXPECT_EQ(sf.search(root + "save/game.sve", "whatever", false, false), 2);
    EXPECT_EQ(names(sf), (std::vector<std::string>{"game.sve", "oldgame.SVE"}));

    // search_path adds to the list; each batch is sorted on its own.
    EXPECT_EQ(sf.search_path(root + "text/en", "tab", false, false), 3);
    // Sorted together with the first two, en.tab would come before game.sve. It stays last because
    // it belongs to the second batch.
    EXPECT_EQ(names(sf).back(), "en.tab");
}

TEST_F(searchfolder_test, empty_extension_lists_everything_and_missing_folders_nothing) {
    searchfolder_t sf;
    EXPECT_EQ(sf.search(root + "save/", "", false, false), 3);
    // The three entries of the search before must be gone as well, not just none added.
    EXPECT_EQ(sf.search(root + "missing/", "pak"), 0);
    EXPECT_EQ(sf.begin(), sf.end());
    // Fills the list again, so that clear_list has something to remove.
    sf.search(root + "pak/", "pak");
    sf.clear_list();
    EXPECT_EQ(sf.begin(), sf.end());
}

TEST(searchfolder, complete_adds_a_missing_extension) {
    EXPECT_EQ(searchfolder_t::complete("mygame", "sve"), "mygame.sve");
    // Only a dot after the last slash counts as an extension, so the one in dir.v2 does not. Any
    // extension is kept, as a.b shows, and a path ending in a slash has no file name to complete.
    EXPECT_EQ(searchfolder_t::complete("dir.v2/mygame", "sve"), "dir.v2/mygame.sve");
    EXPECT_EQ(searchfolder_t::complete("a.b", "sve"), "a.b");
    EXPECT_EQ(searchfolder_t::complete("folder/", "sve"), "folder/");
    EXPECT_EQ(searchfolder_t::complete("dir/x.sve", "sve"), "dir/x.sve");
}

} // namespace
