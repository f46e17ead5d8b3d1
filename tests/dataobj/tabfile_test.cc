/*
 * Tests the tab file reader by writing small texts to a file, reading them into a tabfileobj_t and
 * querying keys. The fixture supplies the path, the helper for one-object texts, and the removal
 * of the file afterwards. Covered are the line syntax, the separation into objects, the expansion
 * of ranges and expressions, limits on huge input, typed getters, and the report of unused
 * entries. That report relies on getters marking an entry as used, which the expansion test also
 * exploits to prove that nothing unexpected was stored.
 */
#include "dataobj/tabfile.h"

#include "dataobj/environment.h"
#include "display/colors.h"
#include "display/jorgraph.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class tabfile_test : public ::testing::Test {
protected:
    // The process id and the test name keep tests that run at the same time in different processes
    // from sharing a file.
    std::string path = ::testing::TempDir() + "jor_tab_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tab";
    // This also runs after a failed ASSERT, so the file does not stay behind.
    void TearDown() override { remove(path.c_str()); }

    // Reads the first object of a file holding text.
    bool read_text(const std::string& text, tabfileobj_t& obj) {
        // The file has to be closed before it is opened again, or buffered text might not be on
        // disk yet. The result is false if opening fails or if the text holds no object.
        FILE* f = fopen(path.c_str(), "w");
        fputs(text.c_str(), f);
        fclose(f);
        tabfile_t file;
        if (!file.open(path.c_str())) return false;
        return file.read(obj);
    }
};

TEST_F(tabfile_test, keys_values_and_comments) {
    tabfileobj_t obj;
    ASSERT_TRUE(read_text("# comment\n"
                          " indented comment=1\n"
                          "Name = Value\n"
                          "\tTab=1\n"
                          "Spaced [ 1 ] Key  =x\n"
                          "speed=  120\r\n"
                          "a=1\n"
                          "a=2\n"
                          "empty=\n"
                          "no data line\n"
                          "\n"
                          "hex=0x10\n"
                          "oct=010\n"
                          "big=2.5\n"
                          "neg=-2.7\n",
                          obj));
    // Keys are turned to lower case, but a value keeps its case and its leading blank.
    EXPECT_STREQ(obj.get("name"), " Value");
    EXPECT_STREQ(obj.get("\ttab"), "1"); // a tab does not make a comment
    // Blanks inside the brackets and before the equals sign are removed from the key, so
    // differently spaced spellings meet in one entry.
    EXPECT_STREQ(obj.get("spaced [1] key"), "x");
    EXPECT_EQ(obj.get_int("speed", 0), 120);
    EXPECT_EQ(obj.get_int("a", 0), 1); // the first line wins
    // A key with an empty value counts as present: it yields 0 or an empty string, and the default
    // is used just for a missing key.
    EXPECT_EQ(obj.get_int("empty", 7), 0);
    EXPECT_STREQ(obj.get_string("empty", "def"), "");
    EXPECT_STREQ(obj.get_string("missing", "def"), "def");
    EXPECT_STREQ(obj.get("missing"), "");
    EXPECT_EQ(obj.get_int("missing", 9), 9);
    EXPECT_EQ(obj.get_int("hex", 0), 16);
    EXPECT_EQ(obj.get_int("oct", 0), 8);
    // The 64-bit getter accepts fractions, adds 0.5 and cuts off the rest: 2.5 becomes 3, while
    // -2.7 becomes -2.2 and then -2.
    EXPECT_EQ(obj.get_int64("big", 0), 3);
    EXPECT_EQ(obj.get_int64("neg", 0), -2);
    EXPECT_EQ(obj.get_int64("missing", -5), -5);
    EXPECT_STREQ(obj.get("indented comment"), "");
    // An existing key is not overwritten, the same rule by which the first of two equal lines
    // wins.
    EXPECT_FALSE(obj.put("name", "other"));
    EXPECT_TRUE(obj.put("new", "v"));
    EXPECT_STREQ(obj.get("new"), "v");
    EXPECT_EQ(atosint64("  41.5"), 42);
}

TEST_F(tabfile_test, objects_and_separators) {
    FILE* f = fopen(path.c_str(), "w");
    // A line starting with a minus sign ends an object, whatever follows on it. Separators in a
    // row, or before the first entry, do not produce empty objects.
    fputs("---\n-\na=1\n--- end\nb=2\n-\n-\n# only comments\n", f);
    fclose(f);
    tabfile_t file;
    ASSERT_TRUE(file.open(path.c_str()));
    tabfileobj_t obj;
    ASSERT_TRUE(file.read(obj));
    EXPECT_EQ(obj.get_int("a", 0), 1);
    EXPECT_STREQ(obj.get("b"), "");
    ASSERT_TRUE(file.read(obj));
    EXPECT_EQ(obj.get_int("b", 0), 2);
    EXPECT_STREQ(obj.get("a"), ""); // read clears the object
    // Only separators and a comment are left, so there is no third object.
    EXPECT_FALSE(file.read(obj));
    file.close();

    tabfileobj_t none;
    EXPECT_FALSE(read_text("# nothing\n# here\n", none));
    tabfile_t missing;
    EXPECT_FALSE(missing.open((path + ".none").c_str()));
    // Reading after a failed open reports that there is no object.
    EXPECT_FALSE(missing.read(none));
}

TEST_F(tabfile_test, ranges_lists_and_expressions) {
    // In an expression, $0 is the value of the first parameter: x[0-2,5] with <$0+1> stores 1, 2,
    // 3 and 6. For a list of names it is the position, so n,s,e,w count 0 to 3. A parameter that
    // does not exist counts as 0. A missing operand is 0 as well, which explains 2*-3:
    // multiplication binds tighter, giving (2*0)-3 = -3. In 20/2%3*2 the remainder comes first:
    // 2%3 = 2, 20/2 = 10, 10*2 = 20.
    struct expansion_case {
        const char* line;
        // The full set of entries expected from the line. An empty list means that the line is
        // dropped.
        std::vector<std::pair<const char*, const char*>> stored;
    } cases[] = {
        {"image[0-2]=x", {{"image[0]", "x"}, {"image[1]", "x"}, {"image[2]", "x"}}},
        {"x[0-2,5]=<$0+1>", {{"x[0]", "1"}, {"x[1]", "2"}, {"x[2]", "3"}, {"x[5]", "6"}}},
        {"x[3]=7", {{"x[3]", "7"}}},
        {"x[-1]=7", {{"x[-1]", "7"}}},
        {"x[]=7", {{"x[]", "7"}}},
        {"x[3-1]=a", {{"x[3]", "a"}}},
        {"p[n,s,e,w]=<$0*2>", {{"p[n]", "0"}, {"p[s]", "2"}, {"p[e]", "4"}, {"p[w]", "6"}}},
        {"cost[0,5][N,S]=c",
         {{"cost[0][n]", "c"}, {"cost[5][n]", "c"}, {"cost[0][s]", "c"}, {"cost[5][s]", "c"}}},
        {"layout[0-3]=<$0*90>",
         {{"layout[0]", "0"}, {"layout[1]", "90"}, {"layout[2]", "180"}, {"layout[3]", "270"}}},
        {"k[1,2]=<$0>-<$1>-<$5>", {{"k[1]", "1-0-0"}, {"k[2]", "2-0-0"}}},
        {"v=a<1+1>b<3>c", {{"v", "a2b3c"}}},
        {"v=<2*3/4>", {{"v", "0"}}},
        {"v=<8-2-1>", {{"v", "5"}}},
        {"v=<1+6-2>", {{"v", "5"}}},
        {"v=<2*3+4>", {{"v", "10"}}},
        {"v=<-5+2>", {{"v", "-3"}}},
        {"v=<(1+2)*3>", {{"v", "9"}}},
        {"v=<2*-3>", {{"v", "-3"}}},
        {"v=<2*(-3)>", {{"v", "-6"}}},
        {"v=< 7 % 4 >", {{"v", "3"}}},
        {"v=<-7/2>", {{"v", "-3"}}},
        {"v=<2147483647+1>", {{"v", "-2147483648"}}},
        {"v=<(0-2147483647-1)/(0-1)>", {{"v", "-2147483648"}}},
        {"v=<7/-1>", {}}, // 7/(empty) is a division by zero
        {"v=<>", {{"v", "0"}}},
        {"v=<1>2", {{"v", "12"}}},
        {"v=a<b", {{"v", "a<b"}}},
        // Errors: the line is dropped, the reader goes on.
        {"v=<2*(3+4>", {}},
        {"v=<1/0>", {}},
        {"v=<5%(2-2)>", {}},
        {"d[0-2]=<6/$0>", {{"d[1]", "6"}, {"d[2]", "3"}}},
        // Precedence '%' over '/' over '*' over '-' over '+', each left to right, around groups.
        {"v=<(1+2)*(3+4)-5%3>", {{"v", "19"}}},
        {"v=<100/10/5>", {{"v", "2"}}},
        {"v=<2*((8-2)-(1))*3>", {{"v", "30"}}},
        {"v=<20/2%3*2>", {{"v", "20"}}},
        {"v=<1+(2>", {}},
        {"v=<(1)2)*3>", {}},
        {"g[1,2]=<(($0+1))*-2>x<4/>", {}},
    };
    for (const expansion_case& c : cases) {
        tabfileobj_t obj;
        // The extra line proves that the reader goes on after a faulty one. It also keeps the
        // object from being empty, in which case read would return false.
        std::string text = std::string(c.line) + "\nlast=1\n";
        ASSERT_TRUE(read_text(text, obj)) << c.line;
        for (const auto& [key, value] : c.stored)
            EXPECT_STREQ(obj.get_string(key, "(missing)"), value) << c.line;
        // Nothing else was stored.
        testing::internal::CaptureStderr();
        // The loop above has marked the expected entries as used, and this call does so for the
        // extra line. Anything that unused still reports is an entry the case did not list.
        obj.get("last");
        obj.unused(nullptr);
        std::string unused = testing::internal::GetCapturedStderr();
        EXPECT_EQ(unused, "") << c.line;
    }
}

TEST_F(tabfile_test, hostile_keys_stay_bounded) {
    tabfileobj_t obj;
    // Ten parameters of 256 values each would be 256^10 lines; such a line is refused.
    std::string huge = "k";
    for (int i = 0; i < 10; i++) huge += "[0-99999]";
    // The further lines each strain one limit: a range with too many values, a key of 5000
    // characters, a name longer than five letters, and 2000 nested brackets. They stand after the
    // refused line, so they also show that reading continues.
    std::string text = huge + "=1\n" + "r[0-99999]=<$0>\n" + std::string(5000, 'z') + "=long\n" +
                       "n[northern,s]=1\n" + "deep=<" + std::string(2000, '(') + "1" +
                       std::string(2000, ')') + ">\n";
    ASSERT_TRUE(read_text(text, obj));
    EXPECT_STREQ(obj.get("k[0][0][0][0][0][0][0][0][0][0]"), "");
    EXPECT_STREQ(obj.get("r[255]"), "255"); // 256 values at most
    EXPECT_STREQ(obj.get("r[256]"), "");
    EXPECT_STREQ(obj.get("n[north]"), "1"); // names keep 5 characters
    EXPECT_STREQ(obj.get("n[s]"), "1");
    EXPECT_STREQ(obj.get("deep"), "1");
}

TEST_F(tabfile_test, long_expressions_and_many_expansions_stay_cheap) {
    // A chain of 1500 operators is bracketed in one pass: 3000+(1-1)+(1-1)...
    std::string chain = "3000";
    // Additions and subtractions of 1 alternate, 750 of each, so the sum stays 3000.
    for (int i = 0; i < 1500; i++) chain += i % 2 ? "-1" : "+1";
    // Two lines of 65536 pairs each: the file's budget ends after the first, so the second and
    // every later line with a range is skipped with one error; other lines after it still count.
    const std::string text = "a[0-255][0-255]=<$0*256+$1>\n" + std::string("b[0-255][0-255]=<$0>\n") +
                             "chain=<" + chain + ">\n" + "c[1,2]=<$0>\n" + "plain=1\n";
    const uint8 verbosity = env_t::verbose_debug;
    // Errors must reach the log for the check on the skipped line, so the level is raised for the
    // read and put back afterwards.
    env_t::verbose_debug = 1;
    tabfileobj_t obj;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(read_text(text, obj));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    env_t::verbose_debug = verbosity;
    EXPECT_STREQ(obj.get("chain"), "3000");
    // The last pair gives 255 * 256 + 255 = 65535, and the pair 1 and 2 gives 258, so each
    // parameter is seen to land in its own place.
    EXPECT_STREQ(obj.get("a[255][255]"), "65535");
    EXPECT_STREQ(obj.get("a[1][2]"), "258");
    EXPECT_STREQ(obj.get("b[0][0]"), "");
    // This range has just two values, yet it is skipped too, because the budget belongs to the
    // file and not to the line.
    EXPECT_STREQ(obj.get("c[1]"), "");
    EXPECT_STREQ(obj.get("plain"), "1");
    EXPECT_NE(log.find("\"b[0-255][0-255]\" and every later line with ranges or lists skipped"),
              std::string::npos)
        << log;
    // A file opened anew has its whole budget again.
    tabfileobj_t again;
    ASSERT_TRUE(read_text("b[0-255][0-255]=<$0>\n", again));
    EXPECT_STREQ(again.get("b[7][9]"), "7");
}

TEST_F(tabfile_test, typed_lists) {
    tabfileobj_t obj;
    ASSERT_TRUE(read_text("list=1, 2,0x10\ngap=4,,5\nempty=\nbig=1.5,-2.7,3\n", obj));
    struct list_case {
        const char* key;
        std::vector<int> expected;
    } cases[] = {
        {"list", {3, 1, 2, 16}},
        {"gap", {3, 4, 0, 5}},
        {"empty", {1, 0}},
        {"missing", {0}},
    };
    for (const list_case& c : cases) {
        // The array starts with the number of values, followed by the values, so a list of three
        // has four elements. The caller owns it and must release it with delete[], even when the
        // key is missing and it holds a single 0.
        int* v = obj.get_ints(c.key);
        // An empty value still counts as one entry of 0, and so does the gap between two commas,
        // while a missing key has a count of 0.
        std::vector<int> got(v, v + v[0] + 1);
        delete[] v;
        EXPECT_EQ(got, c.expected) << c.key;
    }
    sint64* w = obj.get_sint64s("big");
    ASSERT_EQ(w[0], 3);
    // Rounding works as in the single getter: 1.5 becomes 2 and -2.7 becomes -2.
    EXPECT_EQ(w[1], 2);
    EXPECT_EQ(w[2], -2);
    EXPECT_EQ(w[3], 3);
    delete[] w;
    sint64* none = obj.get_sint64s("missing");
    EXPECT_EQ(none[0], 0);
    delete[] none;
}

TEST_F(tabfile_test, positions_sizes_and_colours) {
    tabfileobj_t obj;
    ASSERT_TRUE(read_text("pos=10,-3\nnocomma=10\nsize=640, 480\nred=#FF0000\nspecial=0x10\n", obj));
    EXPECT_EQ(obj.get_koord("pos", koord(1, 1)), koord(10, -3));
    // A position needs two numbers. Without a comma the whole default is returned, not a mixture
    // of 10 and the default's second value.
    EXPECT_EQ(obj.get_koord("nocomma", koord(1, 2)), koord(1, 2));
    EXPECT_EQ(obj.get_koord("missing", koord(5, 6)), koord(5, 6));
    EXPECT_EQ(obj.get_scr_size("size", scr_size()), scr_size(640, 480));
    EXPECT_EQ(obj.get_scr_size("nocomma", scr_size(3, 4)), scr_size(3, 4));
    uint32 rgb = 0;
    // A value with # is taken as hexadecimal RGB, while a plain number such as 0x10 is an index
    // into the palette, here 16.
    EXPECT_EQ(obj.get_color("red", 0, &rgb), (PIXVAL)get_system_color(255, 0, 0));
    EXPECT_EQ(rgb, 0xFF0000u);
    EXPECT_EQ(obj.get_color("special", 0, &rgb), color_idx_to_rgb(16));
    EXPECT_EQ(rgb, get_color_rgb(16));
    // The 7 acts as a marker: for a missing key the default colour is returned and the RGB
    // variable is left alone.
    rgb = 7;
    EXPECT_EQ(obj.get_color("missing", 1234, &rgb), 1234);
    EXPECT_EQ(rgb, 7u);
}

TEST_F(tabfile_test, unused_entries_and_the_copy_file) {
    std::string copy_path = path + ".copy";
    FILE* text = fopen(path.c_str(), "w");
    fputs("used=1\nspelt=2\nskip=#x\nblank=\nr[1,2]=<$0>\n", text);
    fclose(text);
    tabfile_t file;
    ASSERT_TRUE(file.open(path.c_str()));
    FILE* copy = fopen(copy_path.c_str(), "w");
    tabfileobj_t obj;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(file.read(obj, copy));
    // Expansions are logged at debug level only, never printed.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Closing writes out the buffered text, which is read back and compared at the end.
    fclose(copy);
    // Querying a key is what marks it as used, so this one must not show up in the report.
    obj.get_int("used", 0);
    uint8 verbosity = env_t::verbose_debug;
    // The report is a warning and needs at least this level to appear in the log.
    env_t::verbose_debug = 2;
    testing::internal::CaptureStderr();
    // Values that begin with the given character are left out, as are empty ones, so of the three
    // checked here just spelt is named.
    obj.unused("#");
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Entry \"spelt=2\" ignored (check spelling)"), std::string::npos) << log;
    EXPECT_EQ(log.find("skip"), std::string::npos);
    EXPECT_EQ(log.find("blank"), std::string::npos);
    testing::internal::CaptureStderr();
    // A second call stays silent, since entries that were reported once are not reported again.
    obj.unused("#");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    env_t::verbose_debug = verbosity;

    FILE* in = fopen(copy_path.c_str(), "r");
    char buf[256] = {};
    size_t n = fread(buf, 1, sizeof(buf) - 1, in);
    fclose(in);
    // The copy has ordinary lines as they were and the range line in its expanded form, one line
    // for each value.
    EXPECT_EQ(std::string(buf, n), "used=1\nspelt=2\nskip=#x\nblank=\nr[1]=1\nr[2]=2\n");
    remove(copy_path.c_str());
}

} // namespace
