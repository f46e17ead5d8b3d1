/*
 * Drives the translator through small text files written into a temporary program folder, then
 * compares lookups, lists, dates and log messages with expected values. The translator and env_t
 * hold process-wide state, so the fixture points them at a folder of the running test and puts
 * everything it saved back afterwards. A fixture test writes its files first and then calls load,
 * which reads them from the program, pak set and user folders. The two tests at the end read the
 * shipped texts instead and save and restore the state by hand.
 */
#include "dataobj/translator.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "utils/log_capture.h"

namespace {

namespace fs = std::filesystem;

// A program folder with text/, a pak set folder and a user folder, removed afterwards.
class translator_test : public ::testing::Test {
protected:
    std::string root;
    // program_dir is a character array, so its contents are copied here, while user_dir and
    // language_iso are pointers and only the pointers are kept.
    std::string saved_program_dir = env_t::program_dir;
    const char* saved_user_dir = env_t::user_dir;
    const char* saved_iso = env_t::language_iso;
    uint8 saved_show_month = env_t::show_month;
    // Owns the characters env_t::user_dir points to during a test, so it has to stay unchanged
    // until TearDown puts the old pointer back.
    std::string user_dir;

    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and test name keep parallel runs and neighbouring tests apart. The
        // closing slash matters, as relative names are appended directly to root.
        root = ::testing::TempDir() + "jor_translator_" + std::to_string(getpid()) + "_" + info->name() + "/";
        fs::remove_all(root);
        fs::create_directories(root + "text");
        fs::create_directories(root + "pak/text");
        fs::create_directories(root + "user/addons/pak/text");
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", root.c_str());
        user_dir = root + "user/";
        env_t::user_dir = user_dir.c_str();
        // Texts loaded by an earlier test of the same process would otherwise still answer
        // lookups.
        translator::free_all();
    }
    void TearDown() override {
        translator::free_all();
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved_program_dir.c_str());
        env_t::user_dir = saved_user_dir;
        env_t::language_iso = saved_iso;
        env_t::show_month = saved_show_month;
        // Steps out of the test folder before it is deleted, so the process is not left with a
        // working directory that no longer exists.
        fs::current_path(::testing::TempDir());
        fs::remove_all(root);
    }
    // Binary mode keeps line ends and 8-bit characters exactly as given. The stream creates no
    // folders, so rel must lie in one made by SetUp.
    void write(const std::string& rel, const std::string& content) {
        std::ofstream out(root + rel, std::ios::binary);
        out << content;
    }
};

// The paragraph sign as UTF-8. Tests put it at the very front of a file, directly before the
// language name, or before the first key in pak set files, which carry no name line.
const std::string utf8_mark = "\xC2\xA7";

TEST_F(translator_test, utf8_and_latin2_files_convert_keys_and_texts) {
    // UTF-8 file: the key becomes Latin-1 (e-acute 0xE9), the text stays UTF-8.
    write("text/en.tab", utf8_mark + "English\nCaf\xC3\xA9\nCoffee house\nGo\nGo on\\nnow\n");
    // 8-bit Latin-2 file: skipped lines up to the font marker, key kept, text converted
    // from ISO 8859-2 (0xA3 is L with stroke, U+0141).
    write("text/pl.tab", "Polski\nignored line\nPROP_FONT_FILE\nprop-latin2.fnt\nCity\n\xA3\xF3"
                         "dz\n");
    ASSERT_TRUE(translator::load("pak/"));
    ASSERT_EQ(translator::get_language_count(), 2);

    const int en = translator::get_language("en");
    const int pl = translator::get_language("pl");
    // The numbers index get_langs() below, so a language that was not found has to end the test
    // here.
    ASSERT_GE(en, 0);
    ASSERT_GE(pl, 0);
    EXPECT_STREQ(translator::get_langs()[en].name, "English");
    EXPECT_FALSE(translator::get_langs()[en].is_latin2_based);
    EXPECT_TRUE(translator::get_langs()[pl].is_latin2_based);

    EXPECT_STREQ(translator::translate("Caf\xE9", en), "Coffee house");
    // The file holds a backslash followed by the letter n; the loader turns the two into one real
    // line break.
    EXPECT_STREQ(translator::translate("Go", en), "Go on\nnow");
    // Byte A3 becomes U+0141, written C5 81, and F3 becomes U+00F3, written C3 B3. The literal is
    // split before "dz" because d would be read as another hex digit of the escape.
    EXPECT_STREQ(translator::translate("City", pl), "\xC5\x81\xC3\xB3"
                                                    "dz");
    // The font named in the file, prop-latin2.fnt, is not what comes back: the loader stores its
    // own font name under this key.
    EXPECT_STREQ(translator::translate("PROP_FONT_FILE", pl), "cyr.bdf");

    // Before a language is chosen English answers.
    EXPECT_STREQ(translator::translate("Go"), "Go on\nnow");
    // Choosing a language also writes its code to env_t::language_iso and to the name language of
    // the default settings.
    translator::set_language("pl");
    EXPECT_EQ(translator::get_language(), pl);
    EXPECT_STREQ(env_t::language_iso, "pl");
    EXPECT_STREQ(env_t::default_settings.get_name_language_iso(), "pl");
    EXPECT_STREQ(translator::translate("City"), "\xC5\x81\xC3\xB3"
                                                "dz");
}

TEST_F(translator_test, missing_null_and_empty_keys) {
    write("text/en.tab", utf8_mark + "English\nA\nB\n");
    ASSERT_TRUE(translator::load("pak/"));
    const char* key = "no such key";
    // EXPECT_EQ on two char pointers compares addresses: an unknown key comes back as the very
    // same pointer, not as an equal copy.
    EXPECT_EQ(translator::translate(key), key);
    EXPECT_STREQ(translator::translate(nullptr), "(null)");
    const char* empty = "";
    EXPECT_EQ(translator::translate(empty), empty);
    EXPECT_STREQ(translator::compatibility_name(nullptr), "(null)");
    EXPECT_EQ(translator::compatibility_name(key), key);
    // A language number outside the loaded ones (such as -1 before one is chosen) gives the key.
    EXPECT_STREQ(translator::translate("A", 0), "B");
    for (int lang : {-1, 1, (int)translator::MAX_LANG, 1000})
        EXPECT_EQ(translator::translate(key, lang), key);
    EXPECT_STREQ(translator::translate(nullptr, -1), "(null)");
}

// Later sources win: "Hello" is in the base and pak files and gives the pak text, "Only pak" is in
// the pak and addon files and gives the addon text, and "Keep" survives from the base file.
TEST_F(translator_test, pak_and_addon_texts_override_base_texts) {
    write("text/en.tab", utf8_mark + "English\nHello\nHello base\nKeep\nKept\n");
    write("pak/text/en.tab", utf8_mark + "Hello\nHello pak\nOnly pak\nPak text\n");
    write("user/addons/pak/text/en.tab", "Only pak\nAddon text\n");
    // There is no base file for xx, so these texts have no language to join and are reported in
    // the log.
    write("pak/text/xx.tab", "Hello\nNobody\n");
    // Old and new object names in pairs, read back through compatibility_name rather than
    // translate.
    write("pak/compat.tab", "OldRoad\nNewRoad\n");
    // Messages are written while loading, so the capture has to exist before load is called.
    log_capture_t log(3);
    ASSERT_TRUE(translator::load("pak/"));
    EXPECT_STREQ(translator::translate("Hello"), "Hello pak");
    EXPECT_STREQ(translator::translate("Keep"), "Kept");
    EXPECT_STREQ(translator::translate("Only pak"), "Addon text");
    EXPECT_STREQ(translator::compatibility_name("OldRoad"), "NewRoad");
    EXPECT_NE(log.text().find("no pak texts for language 'xx'"), std::string::npos);
    EXPECT_NE(log.text().find("pakset compatibility texts loaded."), std::string::npos);
}

// A translation serves as a printf format for the arguments its key promises, so one reading
// another type or more arguments must not be used. For a dropped pair the lookup gives the key
// back.
TEST_F(translator_test, translations_must_use_the_keys_conversions) {
    write("text/en.tab", utf8_mark + "English\n"
                                     "%s trains\n%s Z\xC3\xBCge\n" // same conversion: kept
                                     "%d trains\n%s Z\xC3\xBCge\n" // other type: dropped
                                     "%s left\nnothing left\n"     // fewer: kept
                                     "Plain\nPlain %s\n"           // more than the key: dropped
                                     "%s and %d\n%2$d und %1$s\n"  // reordered: kept
                                     "100 percent\n100%%\n");      // a literal percent: kept
    log_capture_t log(2);
    ASSERT_TRUE(translator::load("pak/"));
    EXPECT_STREQ(translator::translate("%s trains"), "%s Z\xC3\xBCge");
    EXPECT_STREQ(translator::translate("%d trains"), "%d trains");
    EXPECT_STREQ(translator::translate("%s left"), "nothing left");
    EXPECT_STREQ(translator::translate("Plain"), "Plain");
    // Numbered conversions are matched by argument, not by place: %1$s takes the key's first
    // argument, a string, and %2$d its second, an integer.
    EXPECT_STREQ(translator::translate("%s and %d"), "%2$d und %1$s");
    // Both percent signs are still there, since only a later printf call turns them into one.
    EXPECT_STREQ(translator::translate("100 percent"), "100%%");
    EXPECT_STREQ(translator::translate("%d items"), "%d items");
    EXPECT_STREQ(translator::translate("%d cars"), "%d cars");
    EXPECT_STREQ(translator::translate("%d ships"), "%d ships");
    EXPECT_STREQ(translator::translate("%s planes"), "%s planes");
    EXPECT_STREQ(translator::translate("%d pieces"), "%d pieces");
    EXPECT_NE(log.text().find("Parameter 1 in translation string"), std::string::npos);
    EXPECT_NE(log.text().find("reads other arguments than its key passes"), std::string::npos);
}

// A comment line must not count as half of a pair. If it did, "#comment line" would become a key
// and the following lines would shift by one.
TEST_F(translator_test, comments_identical_pairs_and_control_characters) {
    write("text/en.tab", utf8_mark + "English\n#comment line\nSame\nSame\nBell\nRing\x07ing\n");
    ASSERT_TRUE(translator::load("pak/"));
    EXPECT_STREQ(translator::translate("Bell"), "Ringing");
    // Looks into the table itself, because translate would return the key for a missing entry and
    // hide the difference.
    EXPECT_EQ(translator::get_lang()->texts.get("#comment line"), nullptr);
}

TEST_F(translator_test, byte_order_mark_without_paragraph_is_utf8) {
    write("text/de.tab", "\xEF\xBB\xBF"
                         "Deutsch\nStra\xC3\x9F"
                         "e\nStreet\n");
    log_capture_t log(2);
    ASSERT_TRUE(translator::load("pak/"));
    // C3 9F in the file's key becomes the single Latin-1 byte DF. The language number is passed
    // because no English file exists here to answer by default.
    EXPECT_STREQ(translator::translate("Stra\xDF"
                                       "e",
                                       0),
                 "Street");
    EXPECT_NE(log.text().find("file is UTF-8 but has no paragraph"), std::string::npos);
}

TEST_F(translator_test, language_limit_and_set_language_bounds) {
    for (int i = 0; i < 41; i++) {
        char name[32];
        // Two digits make name order equal number order, so l40 is the last file and is among
        // those left out.
        snprintf(name, sizeof(name), "text/l%02d.tab", i);
        write(name, utf8_mark + "Lang\n");
    }
    log_capture_t log(2);
    ASSERT_TRUE(translator::load("pak/"));
    EXPECT_EQ(translator::get_language_count(), translator::MAX_LANG);
    EXPECT_NE(log.text().find("some languages were not loaded, limit reached"), std::string::npos);
    EXPECT_NE(log.text().find(" text/l40.tab not loaded"), std::string::npos);

    // The valid choice comes first, so that the refused 45 can be seen to leave language 2 in
    // place.
    translator::set_language(2);
    translator::set_language(45);
    EXPECT_NE(log.text().find("Out of bounds : 45"), std::string::npos);
    EXPECT_EQ(translator::get_language(), 2);
}

TEST_F(translator_test, name_language_follows_the_network_game) {
    write("text/de.tab", utf8_mark + "Deutsch\n");
    write("text/en.tab", utf8_mark + "English\n");
    ASSERT_TRUE(translator::load("pak/"));
    translator::set_language("en");
    settings_t s;
    s.set_name_language_iso("de");
    // Outside a network game the stored "de" is ignored and the current language counts.
    EXPECT_EQ(s.get_name_language_id(), translator::get_language("en"));
    env_t::networkmode = true;
    EXPECT_EQ(s.get_name_language_id(), translator::get_language("de"));
    // No "fr" is loaded, so even in a network game the current language steps in.
    s.set_name_language_iso("fr");
    EXPECT_EQ(s.get_name_language_id(), translator::get_language("en"));
    // TearDown does not restore this flag. The checks above are EXPECTs, so a failing one still
    // reaches this line.
    env_t::networkmode = false;
}

TEST_F(translator_test, no_language_is_refused) {
    EXPECT_FALSE(translator::load("pak/"));
    EXPECT_EQ(translator::get_language_count(), 0);
}

TEST_F(translator_test, city_lists_skip_comments_and_syllables_fill_in) {
    write("text/en.tab", utf8_mark + "English\n");
    // Three beginnings and two endings give 3 x 2 = 6 names, running through the endings for one
    // beginning after the other. The unused keys between &0 and &Z do not end the search.
    write("text/de.tab", utf8_mark + "Deutsch\n%A_CITY_SYLL\nOber\n%B_CITY_SYLL\nUnter\n%C_CITY_SYLL\nAlt\n"
                                     "&0_CITY_SYLL\nberg\n&Z_CITY_SYLL\ndorf\n");
    // The comment and the blank line give no entry, and the carriage return and trailing spaces
    // are cut off, which leaves two cities.
    write("text/citylist_en.txt", utf8_mark + "# comment\n\nLondon\r\nLeeds  \n");
    // Without the paragraph sign the list is read as 8-bit text, so E9 becomes C3 A9.
    write("pak/text/streetlist_en.txt", "Caf\xE9 Street\n");
    ASSERT_TRUE(translator::load("pak/"));

    translator::set_language("en");
    const auto& cities = translator::get_city_name_list();
    ASSERT_EQ(cities.get_count(), 2u);
    EXPECT_STREQ(cities[0], "London");
    EXPECT_STREQ(cities[1], "Leeds");
    ASSERT_EQ(translator::get_street_name_list().get_count(), 1u);
    EXPECT_STREQ(translator::get_street_name_list()[0], "Caf\xC3\xA9 Street");

    // German has no city list file, so the names are built from syllables, and the street list is
    // empty.
    translator::set_language("de");
    const char* expected[] = {"Oberberg", "Oberdorf", "Unterberg", "Unterdorf", "Altberg", "Altdorf"};
    ASSERT_EQ(translator::get_city_name_list().get_count(), 6u);
    for (int i = 0; i < 6; i++) EXPECT_STREQ(translator::get_city_name_list()[i], expected[i]);
    EXPECT_EQ(translator::get_street_name_list().get_count(), 0u);
}

TEST_F(translator_test, dates_in_every_format) {
    // Nothing translated: the keys and no symbols.
    env_t::show_month = 2;
    EXPECT_STREQ(translator::get_date(1930, 0), "1930 January");
    EXPECT_STREQ(translator::get_short_date(1930, 0), "1930 Jan.");
    env_t::show_month = 3;
    EXPECT_STREQ(translator::get_date(1930, 0), "January 1930");
    // Months count from 0 and wrap after twelve: 14 - 12 = 2, which is March.
    EXPECT_STREQ(translator::get_month_name(14), "March");
    EXPECT_STREQ(translator::get_short_month_name(9), "Oct.");

    // Formats 0 to 4 show the season, while 5 to 7 leave it out although it is passed. Formats 0
    // and 1 drop the day. The day symbol follows the day only where the year comes before the
    // month, as in "5d"; otherwise it reads "5" or "5.".
    struct date_case {
        uint8 format;
        const char* expected;
    } cases[] = {
        {0, "Summer 1950y"},           {1, "Oktober, Summer 1950y"},   {2, "Summer 1950y Oktober 5d"},
        {3, "Summer Oktober 5 1950y"}, {4, "Summer 5. Oktober 1950y"}, {5, "1950y Oktober 5d"},
        {6, "Oktober 5 1950y"},        {7, "5. Oktober 1950y"},
    };
    write("text/en.tab", utf8_mark + "English\nYEAR_SYMBOL\ny\nDAY_SYMBOL\nd\n");
    ASSERT_TRUE(translator::load("pak/"));
    for (const auto& c : cases) {
        env_t::show_month = c.format;
        EXPECT_STREQ(translator::get_date(1950, 9, 5, "Summer"), c.expected) << (int)c.format;
    }
    env_t::show_month = 5;
    EXPECT_STREQ(translator::get_date(1950, 9), "1950y Oktober");
    // An unknown format leaves the previous text.
    env_t::show_month = 8;
    // The text is that of the loop's last case, format 7. The shorter call in between, without day
    // and season, did not overwrite it, so the two forms keep separate results.
    EXPECT_STREQ(translator::get_date(1999, 1, 1, "Winter"), "5. Oktober 1950y");
}

} // namespace

namespace {

// The shipped English texts load without a dropped pair and give the month and season names.
TEST(translator_data, shipped_english_file_loads_cleanly) {
    const std::string saved = env_t::program_dir;
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
    translator::free_all();
    {
        // These two words appear in the loader's messages about rejected pairs, so their absence
        // means the file went in whole.
        log_capture_t log(2);
        ASSERT_TRUE(translator::load("no_pak/"));
        EXPECT_EQ(log.text().find("dropped"), std::string::npos) << log.text();
        EXPECT_EQ(log.text().find("Parameter"), std::string::npos) << log.text();
    }
    ASSERT_GE(translator::get_language("en"), 0);
    EXPECT_STREQ(translator::get_langs()[translator::get_language("en")].name, "English");
    EXPECT_STREQ(translator::translate("Oktober"), "October");
    EXPECT_STREQ(translator::translate("q2"), "Summer");
    EXPECT_STREQ(translator::translate("Eigenbesitz\n"), "Public property\n");
    // The key has a line break in its middle, although a pair takes one line for the key and one
    // for the text: escapes are resolved in keys as well.
    EXPECT_STREQ(translator::translate("convoi passed last\nmonth %i\n"), "Convoys last month: %i\n");
    translator::free_all();
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved.c_str());
    fs::current_path(::testing::TempDir());
}

// Every button of the start banner reads in the chosen language, none left in the other one.
TEST(translator_data, the_start_banner_reads_in_each_shipped_language) {
    const std::string saved = env_t::program_dir;
    const char* saved_iso = env_t::language_iso;
    // Copied as a string because set_language below overwrites the name language of the default
    // settings.
    const std::string saved_names = env_t::default_settings.get_name_language_iso();
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_TEST_DATA_DIR);
    translator::free_all();
    ASSERT_TRUE(translator::load("no_pak/"));
    const struct {
        const char* lang;
        const char* key;
        const char* text;
    } rows[] = {
        {"en", "Neue Karte", "New map"},
        {"en", "Load game", "Load game"},
        {"en", "Load scenario", "Load scenario"},
        {"en", "join game", "Join game"},
        {"en", "Beenden", "Quit"},
        {"de", "Neue Karte", "Neue Karte"},
        {"de", "Load game", "Spiel laden"},
        {"de", "Load scenario", "Szenario laden"},
        {"de", "join game", "Spiel beitreten"},
        {"de", "Beenden", "Beenden"},
    };
    for (const auto& r : rows) {
        translator::set_language(r.lang);
        ASSERT_GE(translator::get_language(), 0) << r.lang;
        EXPECT_STREQ(translator::translate(r.key), r.text) << r.lang << ": " << r.key;
    }
    translator::free_all();
    // set_language changed both this code and the name language of the default settings, so both
    // are put back.
    env_t::language_iso = saved_iso;
    env_t::default_settings.set_name_language_iso(saved_names.c_str());
    snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s", saved.c_str());
    fs::current_path(::testing::TempDir());
}

} // namespace
