/*
 * Writes saves through loadsave_t, reads them back, and compares the files with hand-built bytes
 * and with what zlib and libbz2 unpack on their own. Both directions must make the same calls in
 * the same order, since binary data carries no field names. Buffered use follows one pattern:
 * open, set_buffered(true), transfer, set_buffered(false), close. Errors found while reading stick
 * to the stream, so tests often read on and look at the error once. Tests that alter the thread
 * count, the log verbosity or the file size limit restore it afterwards.
 */
#include "dataobj/loadsave.h"

#include "dataobj/environment.h"
#include "dataobj/koord3d.h"
#include "network/checksum.h"

#include <bzlib.h>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// Builds a path from the process id, the test's name and a tag, so that test programs running side
// by side do not share files.
std::string temp_path(const std::string& tag) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name) {
        // Names of parameterised tests contain slashes, as in "all/loadsave_modes". Left in place
        // they would point into directories that do not exist.
        if (c == '/') c = '_';
    }
    return ::testing::TempDir() + "jor_ls_" + std::to_string(getpid()) + "_" + name + "_" + tag;
}

// Reads the raw bytes without unpacking. A file that cannot be opened gives an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the whole content of the file. The ASSERT leaves only this helper, which has to return
// void for that reason.
void write_file(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

void write_gzip(const std::string& path, const std::string& bytes) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    gzwrite(f, bytes.data(), (unsigned)bytes.size());
    gzclose(f);
}

std::string bzip2_bytes(const std::string& bytes) {
    // Data that does not compress grows a little. bzip2 asks for one percent plus 600 bytes of
    // extra room, which this covers.
    std::vector<char> out(bytes.size() + bytes.size() / 100 + 1024);
    // Goes in as the room available and comes back as the length written.
    unsigned int len = (unsigned)out.size();
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(bytes.data()),
                                       (unsigned)bytes.size(), 1, 0, 30),
              BZ_OK);
    return std::string(out.data(), len);
}

// Returns the content of a save as the stream produced it, whatever its packing, without using
// loadsave_t itself. The mode is a set of bits, so xml_zipped is handled by the zipped branch and
// xml_bzip2 by the bzip2 branch.
std::string decompressed(const std::string& path, int mode) {
    std::string raw = read_file(path);
    if (mode & loadsave_t::bzip2) {
        // Unpacked data has to fit into these 64 MiB. A longer save would make the call return
        // something other than BZ_OK and fail the test that asked.
        std::vector<char> out(64 << 20);
        unsigned int len = (unsigned)out.size();
        EXPECT_EQ(BZ2_bzBuffToBuffDecompress(out.data(), &len, raw.data(), (unsigned)raw.size(), 0, 0),
                  BZ_OK);
        return std::string(out.data(), len);
    }
    if (mode & loadsave_t::zipped) {
        gzFile f = gzopen(path.c_str(), "rb");
        std::string out;
        char buf[65536];
        int n;
        while ((n = gzread(f, buf, sizeof(buf))) > 0) out.append(buf, (size_t)n);
        gzclose(f);
        return out;
    }
    return raw;
}

// Bytes that do not compress, so a compressed fixture is longer than 80 bytes.
std::string noise() {
    std::string s;
    uint32 x = 1;
    for (int i = 0; i < 400; i++) {
        // The product wraps in 32 bits, and the letters come from the upper half of x. The fixed
        // start value gives the same 400 letters on each run.
        x = x * 1103515245u + 12345u;
        s.push_back((char)('a' + (x >> 16) % 26));
    }
    return s;
}

// The modes a file can be written in. Plain text is absent because wr_open() refuses it.
const loadsave_t::mode_t all_modes[] = {loadsave_t::binary,     loadsave_t::xml,   loadsave_t::zipped,
                                        loadsave_t::xml_zipped, loadsave_t::bzip2, loadsave_t::xml_bzip2};

// Every primitive in both directions through one rdwr-style routine, so the call order is the format.
struct sample_t {
    sint8 s8 = 0;
    uint8 u8 = 0;
    sint16 s16 = 0;
    uint16 u16 = 0;
    sint32 s32 = 0;
    uint32 u32 = 0;
    sint64 s64 = 0;
    sint64 s64_min = 0;
    sint64 s64_max = 0;
    // These start as the opposite of what the test writes, and d_zero below starts at 1, so a read
    // that leaves its variable untouched is noticed.
    bool yes = false, no = true;
    double d = 0, d_neg = 0, d_zero = 1;
    // While saving, these point to texts owned by the test. After loading, they point to memory
    // from malloc that the reader must free.
    const char* empty = nullptr;
    const char* null_text = nullptr;
    const char* word = nullptr;
    const char* long_text = nullptr;
    char buffer[64] = {};
    sint16 obj_id = 0;
    sint16 obj_minus = 0;
    char marker[32] = {};

    void rdwr(loadsave_t* f) {
        f->start_tag("sample_t");
        f->rdwr_byte(s8);
        f->rdwr_byte(u8);
        f->rdwr_short(s16);
        f->rdwr_short(u16);
        f->rdwr_long(s32);
        f->rdwr_long(u32);
        f->rdwr_longlong(s64);
        f->rdwr_longlong(s64_min);
        f->rdwr_longlong(s64_max);
        f->rdwr_bool(yes);
        f->rdwr_bool(no);
        f->rdwr_double(d);
        f->rdwr_double(d_neg);
        f->rdwr_double(d_zero);
        f->rdwr_str(empty);
        f->rdwr_str(null_text);
        f->rdwr_str(word);
        f->rdwr_str(long_text);
        f->rdwr_str(buffer, sizeof(buffer));
        // Object ids have separate calls for writing and reading, so this is the one place where
        // the routine has to ask for the direction. Both branches must handle the ids in the same
        // order.
        if (f->is_saving()) {
            f->wr_obj_id(obj_id);
            f->wr_obj_id(obj_minus);
            f->wr_obj_id(marker);
        } else {
            obj_id = f->rd_obj_id();
            obj_minus = f->rd_obj_id();
            f->rd_obj_id(marker, sizeof(marker));
        }
        f->end_tag("sample_t");
    }
};

struct mode_case {
    loadsave_t::mode_t mode;
    bool buffered;
};

std::string case_name(const ::testing::TestParamInfo<mode_case>& info) {
    // Indexed by the mode's bits: xml is 2, zipped 4 and bzip2 8, so xml_zipped is entry 6 and
    // xml_bzip2 entry 10. The empty entries belong to values missing from all_modes; GoogleTest
    // would not accept an empty name.
    static const char* names[] = {"binary",     "text", "xml",   "", "zipped",   "",
                                  "xml_zipped", "",     "bzip2", "", "xml_bzip2"};
    return std::string(names[info.param.mode]) + (info.param.buffered ? "_buffered" : "_direct");
}

class loadsave_modes : public ::testing::TestWithParam<mode_case> {
protected:
    std::string path = temp_path("save.sve");
    void TearDown() override { remove(path.c_str()); }
};

// Writes a filler up to a buffer boundary, one value across it, a text that is too long, and then
// forty sets of extreme values. Reading repeats the same sequence, and the mode and the header
// data are found from the file alone.
TEST_P(loadsave_modes, every_primitive_round_trips) {
    const mode_case c = GetParam();
    const bool is_xml = c.mode & loadsave_t::xml;
    // XML keeps at most 4095 characters of a text; binary 32767.
    const std::string long_text(is_xml ? 4095 : 32767, 'x');
    // Longer than a binary text can be, so it must come back as its first 32767 characters.
    const std::string cut_text(40000, 'y');

    sample_t out;
    out.s8 = INT8_MIN;
    out.u8 = 255;
    out.s16 = INT16_MIN;
    out.u16 = 65535;
    out.s32 = INT32_MIN;
    out.u32 = 4294967295u;
    out.s64 = -(sint64(1) << 52) + 3;
    out.s64_min = INT64_MIN;
    out.s64_max = INT64_MAX;
    out.yes = true;
    out.no = false;
    out.d = 1.23456;
    out.d_neg = -98765.4321;
    out.d_zero = 0.0;
    out.empty = "";
    out.null_text = nullptr;
    out.word = "Hello, <world> & friends";
    out.long_text = long_text.c_str();
    strcpy(out.buffer, "buffer text");
    out.obj_id = 77;
    out.obj_minus = -1;
    strcpy(out.marker, "Ende Convois");

    const int rounds = 40;
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), c.mode, "mypak/", "0.120.8.22"));
        f.set_buffered(c.buffered);
        // Fill up to just before the 1 MiB mark, so the next values straddle the buffer boundary.
        // The header went straight to the file, so the first buffer starts empty.
        uint32 filler_count = is_xml ? 100000 : loadsave_t::LS_BUF_SIZE - 4 - 3;
        // In binary the count takes 4 bytes and the filler LS_BUF_SIZE - 7, which leaves 3 bytes
        // of room. The 8-byte value that follows is split into 3 and 5 bytes.
        f.rdwr_long(filler_count);
        for (uint32 i = 0; i < filler_count; i++) {
            uint8 b = (uint8)i;
            f.rdwr_byte(b);
        }
        sint64 straddle = 0x0123456789abcdefLL;
        if (is_xml) straddle = 0x001fedcba9876543LL; // 53 bits survive in XML
        f.rdwr_longlong(straddle);
        const char* tail = cut_text.c_str();
        if (!is_xml) f.rdwr_str(tail);
        for (int i = 0; i < rounds; i++) {
            // Writing may change the caller's variables, as XML does when it rounds doubles. A new
            // copy keeps one round from altering the next.
            sample_t copy = out;
            copy.rdwr(&f);
        }
        f.set_buffered(false);
        EXPECT_EQ(f.close(), nullptr);
        EXPECT_FALSE(f.is_error());
    }

    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str())) << f.get_last_error();
    // The version number is the second part times 1000 plus the third: 0.120.8 becomes 120008. The
    // fourth part, 22, is reported separately.
    EXPECT_EQ(f.get_version_int(), 120008u);
    EXPECT_EQ(f.get_QELT_version(), 22);
    EXPECT_STREQ(f.get_pak_extension(), "mypak");
    EXPECT_EQ(f.is_xml(), is_xml);
    EXPECT_EQ(f.is_bzip2(), (c.mode & loadsave_t::bzip2) != 0);
    f.set_buffered(c.buffered);

    auto check = [&](sample_t& in) {
        EXPECT_EQ(in.s8, INT8_MIN);
        EXPECT_EQ(in.u8, 255);
        EXPECT_EQ(in.s16, INT16_MIN);
        EXPECT_EQ(in.u16, 65535);
        EXPECT_EQ(in.s32, INT32_MIN);
        EXPECT_EQ(in.u32, 4294967295u);
        EXPECT_EQ(in.s64, -(sint64(1) << 52) + 3);
        EXPECT_EQ(in.s64_min, INT64_MIN);
        EXPECT_EQ(in.s64_max, INT64_MAX);
        EXPECT_TRUE(in.yes);
        EXPECT_FALSE(in.no);
        if (is_xml) {
            EXPECT_DOUBLE_EQ(in.d, 1.235000001);
            // XML stores thousandths, found by adding one half and cutting towards zero:
            // -98765432.1 + 0.5 becomes -98765431. Reading adds 0.000001 before dividing by 1000,
            // which is why even zero comes back as 0.000000001.
            EXPECT_DOUBLE_EQ(in.d_neg, (-98765431 + 0.000001) / 1000.0);
            EXPECT_DOUBLE_EQ(in.d_zero, 0.000000001);
        } else {
            EXPECT_EQ(in.d, 1.23456);
            EXPECT_EQ(in.d_neg, -98765.4321);
            EXPECT_EQ(in.d_zero, 0.0);
        }
        // An empty text and a missing one look the same after loading: both give a null pointer.
        EXPECT_EQ(in.empty, nullptr);
        EXPECT_EQ(in.null_text, nullptr);
        ASSERT_NE(in.word, nullptr);
        EXPECT_STREQ(in.word, "Hello, <world> & friends");
        ASSERT_NE(in.long_text, nullptr);
        EXPECT_EQ(std::string(in.long_text), long_text);
        EXPECT_STREQ(in.buffer, "buffer text");
        EXPECT_EQ(in.obj_id, 77);
        EXPECT_EQ(in.obj_minus, -1);
        EXPECT_STREQ(in.marker, "Ende Convois");
        // Texts read through the pointer form belong to the caller and come from malloc, so free()
        // releases them. The fixed buffer needs no release.
        free(const_cast<char*>(in.word));
        free(const_cast<char*>(in.long_text));
    };
    uint32 filler_count = 0;
    f.rdwr_long(filler_count);
    bool filler_ok = true;
    for (uint32 i = 0; i < filler_count; i++) {
        uint8 b = 0;
        f.rdwr_byte(b);
        // One flag collects the result of about a million comparisons, so a mismatch gives a
        // single failure instead of flooding the report.
        filler_ok &= b == (uint8)i;
    }
    EXPECT_TRUE(filler_ok);
    sint64 straddle = 0;
    f.rdwr_longlong(straddle);
    EXPECT_EQ(straddle, is_xml ? 0x001fedcba9876543LL : 0x0123456789abcdefLL);
    if (!is_xml) {
        const char* tail = nullptr;
        f.rdwr_str(tail);
        ASSERT_NE(tail, nullptr);
        EXPECT_EQ(std::string(tail), std::string(32767, 'y'));
        free(const_cast<char*>(tail));
    }
    for (int i = 0; i < rounds; i++) {
        sample_t in;
        in.rdwr(&f);
        check(in);
        // An ASSERT inside the lambda leaves only the lambda. Without this check the remaining
        // rounds would run on after the first broken set.
        if (HasFailure()) return;
    }
    EXPECT_FALSE(f.is_error()) << f.get_error();
    f.set_buffered(false);
    f.close();
}

// A file that ends early: every read after the end is an error and nothing waits for data.
TEST_P(loadsave_modes, truncated_file_sets_the_sticky_error) {
    const mode_case c = GetParam();
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), c.mode, "mypak/", "0.120.8.22"));
        f.set_buffered(c.buffered);
        for (sint32 i = 0; i < 300000; i++) f.rdwr_long(i);
        f.set_buffered(false);
        ASSERT_EQ(f.close(), nullptr);
    }
    // Cut the decompressed data in the middle of a value and store it again in the same form.
    std::string data = decompressed(path, c.mode);
    // In plain binary the file has 27 header bytes and 1200000 data bytes. The cut keeps 600014
    // bytes, so the data ends with 149996 whole values and three bytes of the next one.
    data.resize(data.size() / 2 + 1);
    if (c.mode & loadsave_t::bzip2) {
        write_file(path, bzip2_bytes(data));
    } else if (c.mode & loadsave_t::zipped) {
        write_gzip(path, data);
    } else {
        write_file(path, data);
    }

    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str()));
    f.set_buffered(c.buffered);
    sint32 v = 0;
    sint32 good = 0;
    for (sint32 i = 0; i < 300000; i++) {
        // Set before each read to a value the file never holds, so a read that stores nothing
        // cannot pass for a good one.
        v = -5;
        f.rdwr_long(v);
        // Checked before the comparison, because the variable has no dependable value after a
        // failed read.
        if (f.is_error()) break;
        EXPECT_EQ(v, i);
        good++;
    }
    EXPECT_TRUE(f.is_error());
    // XML may also stop at a number cut short.
    if (!(c.mode & loadsave_t::xml)) {
        EXPECT_STREQ(f.get_error(), "savegame corrupt, not enough data");
    }
    // Both limits matter: the error must not come at once, which would mean the intact part was
    // lost, nor only after the number of values originally written.
    EXPECT_GT(good, 1000);
    EXPECT_LT(good, 300000);
    // Further reads return at once and leave the variable alone.
    v = 12345;
    // With the error set, a thousand more reads must neither wait for data nor touch the variable.
    for (int i = 0; i < 1000; i++) f.rdwr_long(v);
    EXPECT_EQ(v, 12345);
    EXPECT_TRUE(f.is_eof() || f.is_error());
    f.set_buffered(false);
    f.close();
}

// Pairs the six modes with direct and buffered access, which gives twelve runs of each
// parameterised test.
std::vector<mode_case> every_mode_case() {
    std::vector<mode_case> cases;
    for (loadsave_t::mode_t m : all_modes) {
        cases.push_back({m, false});
        cases.push_back({m, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(all, loadsave_modes, ::testing::ValuesIn(every_mode_case()), case_name);

// ---------------------------------------------------------------- versions and headers

TEST(loadsave_version, version_texts) {
    // A null pak means that the extension is not compared. The third number is required, so
    // "0.120" gives version 0. An edition can change the result: 0.120.8 with edition 15 or 17
    // counts as 120006, but with 18, 22 or no edition as 120008. The older forms put "zip" or
    // "bin" after the number, and only "bin" yields the pak name.
    struct version_case {
        const char* text;
        uint32 version;
        uint8 edition;
        const char* pak;
    } cases[] = {
        {"0.120.8.22", 120008, 22, ""},
        {"0.120.8", 120008, 0, ""},
        {"0.120", 0, 0, nullptr},
        {"0.120.", 0, 0, nullptr},
        {"0.120.8.15", 120006, 15, ""},
        {"0.120.8.17-pak", 120006, 17, "pak"},
        {"0.120.8.18-pak", 120008, 18, "pak"},
        {"0.120.8.22-mypak\n", 120008, 22, "mypak"},
        {"0.99.7zipmypak", 99007, 0, ""},
        {"0.101.0binmypak\n", 101000, 0, "mypak"},
        {"0.101.0", 101000, 0, ""},
        {"0.101.0xyz", 0, 0, "(broken)"},
        {"", 0, 0, nullptr},
        {"99999999999.99999.9", 0, 0, nullptr}, // wraps in 32 bits like any other number
    };
    for (const version_case& c : cases) {
        char pak[64] = "untouched";
        loadsave_t::combined_version v = loadsave_t::int_version(c.text, pak);
        if (strcmp(c.text, "99999999999.99999.9") == 0) continue; // only must not overflow
        EXPECT_EQ(v.version, c.version) << c.text;
        EXPECT_EQ(v.QELT_version, c.edition) << c.text;
        if (c.pak) {
            EXPECT_STREQ(pak, c.pak) << c.text;
        }
    }
    // The place for the pak name may be null when only the version is wanted.
    EXPECT_EQ(loadsave_t::int_version("0.120.8.22", nullptr).version, 120008u);
}

class loadsave_file : public ::testing::Test {
protected:
    std::string path = temp_path("file.sve");
    void TearDown() override { remove(path.c_str()); }
};

TEST_F(loadsave_file, header_table) {
    // Each row is a file with its packing, the expected outcome of rd_open() and, if it opens,
    // what the stream reports. Plain and gzip files both report a zipped mode. After a "zip"
    // header the pak name is "(unknown)", although int_version() alone leaves it empty. "BZ" with
    // enough bytes behind it is taken for bzip2 and reported as corrupt, not as a file without a
    // version.
    struct header_case {
        std::string bytes;
        int packing; // 0 plain, 1 gzip, 2 bzip2
        bool ok;
        loadsave_t::file_error_t error;
        uint32 version;
        const char* pak;
        int mode;
    } cases[] = {
        {"Jorvalund 0.120.8.22-mypak\n", 0, true, loadsave_t::FILE_ERROR_OK, 120008, "mypak",
         loadsave_t::zipped},
        {"Jorvalund 0.120.8.22-mypak\n", 1, true, loadsave_t::FILE_ERROR_OK, 120008, "mypak",
         loadsave_t::zipped},
        {"Jorvalund 0.120.8.22-mypak\n" + noise(), 2, true, loadsave_t::FILE_ERROR_OK, 120008, "mypak",
         loadsave_t::bzip2},
        {"Jorvalund 0.99.7zipmypak\n", 0, true, loadsave_t::FILE_ERROR_OK, 99007, "(unknown)",
         loadsave_t::zipped},
        {"Jorvalund 0.101.0binmypak\n", 0, true, loadsave_t::FILE_ERROR_OK, 101000, "mypak",
         loadsave_t::zipped},
        {"Jorvalund 0.101.0xyz\n", 0, false, loadsave_t::FILE_ERROR_NO_VERSION, 0, nullptr, 0},
        // A binary header is not held to the XML limit.
        {"Jorvalund 0.121.0-mypak\n", 0, true, loadsave_t::FILE_ERROR_OK, 121000, "mypak",
         loadsave_t::zipped},
        {"<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.121.0\" pak=\"p\">\n", 0, false,
         loadsave_t::FILE_ERROR_FUTURE_VERSION, 0, nullptr, 0},
        {"<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8.22\" pak=\"p\">\n<i8>1</i8>", 0, true,
         loadsave_t::FILE_ERROR_OK, 120008, "p", loadsave_t::xml_zipped},
        {"<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8.22\" pak=\"p\">\n" + noise(), 2, true,
         loadsave_t::FILE_ERROR_OK, 120008, "p", loadsave_t::xml_bzip2},
        {"<?xml version=\"1.0\"?>\n<Simutrans version=\"0.120.8\" pak=\"p\">\n", 0, false,
         loadsave_t::FILE_ERROR_NO_VERSION, 0, nullptr, 0},
        // Headers that end early must not make the reader wait.
        {"<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8", 0, false, loadsave_t::FILE_ERROR_NO_VERSION,
         0, nullptr, 0},
        {"<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8\" pak=\"p", 1, false,
         loadsave_t::FILE_ERROR_NO_VERSION, 0, nullptr, 0},
        {"<?xml version=\"1.0\"?>\n", 0, false, loadsave_t::FILE_ERROR_NO_VERSION, 0, nullptr, 0},
        // Starts like bzip2 but is too short to be taken for it.
        {"BZh91AY&SY", 0, false, loadsave_t::FILE_ERROR_NO_VERSION, 0, nullptr, 0},
        {"BZ" + std::string(100, 'q'), 0, false, loadsave_t::FILE_ERROR_BZ_CORRUPT, 0, nullptr, 0},
        {"", 0, false, loadsave_t::FILE_ERROR_NO_VERSION, 0, nullptr, 0},
        {std::string(200, '\xff'), 0, false, loadsave_t::FILE_ERROR_NO_VERSION, 0, nullptr, 0},
    };
    for (const header_case& c : cases) {
        if (c.packing == 0) write_file(path, c.bytes);
        if (c.packing == 1) write_gzip(path, c.bytes);
        if (c.packing == 2) write_file(path, bzip2_bytes(c.bytes));
        // A new stream for each row, so no version or error of the previous file can remain.
        loadsave_t f;
        bool ok = f.rd_open(path.c_str());
        EXPECT_EQ(ok, c.ok) << c.bytes;
        EXPECT_EQ(f.get_last_error(), c.error) << c.bytes;
        if (ok) {
            EXPECT_EQ(f.get_version_int(), c.version) << c.bytes;
            EXPECT_STREQ(f.get_pak_extension(), c.pak) << c.bytes;
            EXPECT_EQ(f.get_mode(), c.mode) << c.bytes;
            EXPECT_TRUE(f.is_loading());
        }
        // Also reached after a failed open, so close() has to cope with a stream that holds no
        // open file.
        f.close();
    }
    loadsave_t missing;
    // A missing file has its own error code, separate from a file whose header cannot be read.
    EXPECT_FALSE(missing.rd_open((path + ".none").c_str()));
    EXPECT_EQ(missing.get_last_error(), loadsave_t::FILE_ERROR_NOT_EXISTING);
}

TEST_F(loadsave_file, written_headers_and_pak_names) {
    // A long folder name keeps 63 characters, of which the last is dropped.
    const std::string long_pak = std::string(70, 'p') + "/";
    const std::string long_header = "Jorvalund 0.120.8.22-" + std::string(62, 'p') + "\n";
    // Only the last folder of a path becomes the pak name, and dots in it are kept. Version
    // 0.102.2 gets the older "zip" header even when the file is plain or packed with bzip2.
    struct written_case {
        loadsave_t::mode_t mode;
        const char* pak;
        const char* version;
        const char* header;
    } cases[] = {
        {loadsave_t::binary, "mypak/", "0.120.8.22", "Jorvalund 0.120.8.22-mypak\n"},
        {loadsave_t::bzip2, "/games/mypak/", "0.120.8.22", "Jorvalund 0.120.8.22-mypak\n"},
        {loadsave_t::zipped, "my.pak/", "0.120.8.22", "Jorvalund 0.120.8.22-my.pak\n"},
        {loadsave_t::binary, "mypak/", "0.102.2", "Jorvalund 0.102.2zipmypak\n"},
        {loadsave_t::binary, long_pak.c_str(), "0.120.8.22", long_header.c_str()},
        {loadsave_t::bzip2, "mypak/", "0.102.2", "Jorvalund 0.102.2zipmypak\n"},
        {loadsave_t::xml, "mypak/", "0.120.8.22",
         "<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8.22\" pak=\"mypak\">\n\n</Jorvalund>\n"},
    };
    for (const written_case& c : cases) {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), c.mode, c.pak, c.version));
        EXPECT_TRUE(f.is_saving());
        ASSERT_EQ(f.close(), nullptr);
        std::string data = decompressed(path, c.mode);
        if (c.mode & loadsave_t::bzip2) {
            ASSERT_FALSE(data.empty());
            // Removed before comparing, so that the expected headers need not differ between the
            // packings.
            EXPECT_EQ(data.back(), 0); // the spare byte that ends every bzip2 save
            data.pop_back();
        }
        EXPECT_EQ(data, c.header) << c.pak;
    }
    loadsave_t f;
    EXPECT_FALSE(f.wr_open(path.c_str(), loadsave_t::text, "p/", "0.120.8.22"));
    loadsave_t never_opened;
    // Closing a stream that was never opened counts as success.
    EXPECT_EQ(never_opened.close(), nullptr);
}

TEST(loadsave_version, comparisons) {
    std::string path = temp_path("cmp.sve");
    loadsave_t f;
    ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "p/", "0.110.1"));
    EXPECT_TRUE(f.is_version_equal(110, 1));
    // "At least" includes the version itself while "less" does not, so exactly one of the two
    // holds for a given version.
    EXPECT_TRUE(f.is_version_atleast(110, 1));
    EXPECT_TRUE(f.is_version_atleast(110, 0));
    EXPECT_FALSE(f.is_version_atleast(110, 2));
    EXPECT_TRUE(f.is_version_less(110, 2));
    EXPECT_FALSE(f.is_version_less(110, 1));
    f.close();
    remove(path.c_str());
}

// ---------------------------------------------------------------- encodings

// Writes a stream, hands the decompressed bytes to check, then opens it for reading.
class loadsave_encoding : public loadsave_file {
protected:
    // Wraps a body in a complete file. The newline before the closing element is visible to a
    // reader whose element was not finished, which is why some expected messages contain a line
    // break, such as "found \n in number!".
    std::string xml_file(const std::string& body) {
        return "<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8.22\" pak=\"p\">\n" + body +
               "\n</Jorvalund>\n";
    }
};

TEST_F(loadsave_encoding, xml_forms) {
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::xml, "p/", "0.120.8.22"));
        // Unsigned values are stored under the signed type of the same size. 65535 has the same 16
        // bits as -1 and appears as <i16>-1</i16>.
        uint16 u = 65535;
        f.rdwr_short(u);
        double d = 1.23456;
        f.rdwr_double(d);
        EXPECT_DOUBLE_EQ(d, 1.235000001); // the writer's variable is rounded as well
        // Elements inside an open tag are indented by one more space, and end_tag() takes the
        // indentation back. The expected text below depends on these calls being balanced.
        f.start_tag("koord3d");
        sint32 v = 42;
        f.rdwr_long(v);
        const char* s = "Hello";
        f.rdwr_str(s);
        bool b = true;
        f.rdwr_bool(b);
        f.end_tag("koord3d");
        ASSERT_EQ(f.close(), nullptr);
    }
    EXPECT_EQ(read_file(path), xml_file(" <i16>-1</i16>\n <d1000>1235</d1000>\n <koord3d>\n  <i32>42</i32>\n"
                                        "  <![CDATA[Hello]]>\n  <bool>true</bool>\n </koord3d>\n"));
}

TEST_F(loadsave_encoding, xml_reading_table) {
    // Each body is read by one primitive, chosen by kind. Numbers may have a plus sign or trailing
    // blanks and are held at the 64-bit limits. An unknown word in a bool reads as false without
    // an error. Fixed tags are compared over their own length, so "<boo>true" is reported as the
    // six characters "<boo>t".
    struct xml_case {
        const char* body;
        const char* kind; // which primitive reads it
        sint64 expected;
        const char* error; // null when it must read
    } cases[] = {
        {"<i32>-12</i32>", "i32", -12, nullptr},
        {"<i32>7 </i32>", "i32", 7, nullptr},
        {"<i32>+7</i32>", "i32", 7, nullptr},
        {"<i32>7x</i32>", "i32", 0, "type i32, found x in number!"},
        {"<i16>7</i16>", "i32", 0, "expected \"<i32>\", got \"<i16>\""},
        {"<i32>7<i32>", "i32", 0, "missing '/' (not closing tag)"},
        {"<i32>7</i16>", "i32", 0, "expected \"</i32>\", got \"</i16>\""},
        {"<i64>99999999999999999999999</i64>", "i64", INT64_MAX, nullptr},
        {"<i64>-99999999999999999999999</i64>", "i64", INT64_MIN, nullptr},
        {"<i32>12", "i32", 0, "type i32, found \n in number!"},
        {"<bool>true</bool>", "bool", 1, nullptr},
        {"<bool>false</bool>", "bool", 0, nullptr},
        {"<bool>nope</bool>", "bool", 0, nullptr},
        {"<boo>true</bool>", "bool", 0, "expected \"<bool>\", got \"<boo>t\""},
        {"<bool>true<bool>", "bool", 0, "expected \"</bool>\", got \"<bool>\n\""},
        {"<id>-1</id>", "id", -1, nullptr},
        {"<tag attr=\"1\">", "tag", 0, nullptr},
        {"<tagged>", "tag", 0, nullptr},
        {"<tog>", "tag", 0, "expected \"tag\", got \"tog\""},
        {"</tag>", "/tag", 0, nullptr},
        {"</tog>", "/tag", 0, "expected \"/tag\", got \"/tog\""},
    };
    for (const xml_case& c : cases) {
        write_file(path, xml_file(c.body));
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str())) << c.body;
        // The tag cases yield no value. They leave this at 0, which is the value their rows
        // expect.
        sint64 got = 0;
        if (strcmp(c.kind, "i32") == 0) {
            sint32 v = 0;
            f.rdwr_long(v);
            got = v;
        } else if (strcmp(c.kind, "i64") == 0) {
            f.rdwr_longlong(got);
        } else if (strcmp(c.kind, "bool") == 0) {
            bool b = false;
            f.rdwr_bool(b);
            got = b;
        } else if (strcmp(c.kind, "id") == 0) {
            got = f.rd_obj_id();
        } else if (strcmp(c.kind, "tag") == 0) {
            f.start_tag("tag");
        } else {
            f.end_tag("tag");
        }
        // For a faulty body only the error text counts; the value is not compared.
        if (c.error) {
            EXPECT_TRUE(f.is_error()) << c.body;
            EXPECT_STREQ(f.get_error(), c.error) << c.body;
        } else {
            EXPECT_FALSE(f.is_error()) << c.body << ": " << f.get_error();
            EXPECT_EQ(got, c.expected) << c.body;
        }
        f.close();
    }
    // A wrong closing element is reported under the opening element's reader.
    write_file(path, xml_file("</tog>"));
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str()));
    // The message goes to stderr only if the verbosity allows it, so it is raised for this call
    // and put back afterwards.
    uint8 verbosity = env_t::verbose_debug;
    env_t::verbose_debug = 2;
    testing::internal::CaptureStderr();
    f.end_tag("tag");
    std::string log = testing::internal::GetCapturedStderr();
    env_t::verbose_debug = verbosity;
    EXPECT_NE(log.find("loadsave_t::start_tag()"), std::string::npos) << log;
}

TEST_F(loadsave_encoding, xml_data_that_ends_early) {
    // Each body stops inside an element, and xml_file() is not used because its closing element
    // would supply more data. The calls below try several primitives in turn. Whichever meets the
    // end must set the error, and the later ones must return as well.
    const char* bodies[] = {"<i32>12", "<i32", "<bool>tr", "<![CDATA[ab", "<string>ab", "<tag", "<id=\"ab"};
    for (const char* body : bodies) {
        write_file(path,
                   std::string("<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.120.8.22\" pak=\"p\">\n") +
                       body);
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        sint32 v = 3;
        f.rdwr_long(v);
        bool b = false;
        f.rdwr_bool(b);
        const char* s = nullptr;
        f.rdwr_str(s);
        f.start_tag("tag");
        char id[16];
        f.rd_obj_id(id, sizeof(id));
        EXPECT_TRUE(f.is_error()) << body;
        // A text that was not read completely must not be handed out in part.
        EXPECT_EQ(s, nullptr);
        f.close();
    }
}

TEST_F(loadsave_encoding, xml_strings) {
    // The limits count the terminating zero. A buffer of 8 takes seven characters from a CDATA
    // section and rejects eight, while the <string> form is cut to seven without an error. The
    // pointer form works with 4096, so 4095 characters pass.
    struct str_case {
        std::string body;
        size_t buffer; // 0: pointer form
        const char* expected;
        const char* error;
    } cases[] = {
        {"<string>abc</string>", 0, "abc", nullptr},
        {"<![CDATA[abc]]>", 0, "abc", nullptr},
        {"<![CDATA[]]>", 0, nullptr, nullptr},
        {"<![CDATA[a]b]]c]]>", 0, "a]b]]c", nullptr},
        {"<![CDATA[" + std::string(4095, 'q') + "]]>", 0, nullptr, nullptr},
        {"<![CDATA[" + std::string(4096, 'q') + "]]>", 0, nullptr,
         "string too long (exceeded 4096 characters)"},
        {"<![CDATA[abcdefgh]]>", 8, nullptr, "string too long (exceeded 8 characters)"},
        {"<![CDATA[abcdefg]]>", 8, "abcdefg", nullptr},
        {"<string>abcdefghij</string>", 8, "abcdefg", nullptr},
        {"<other>", 0, nullptr, "expected str \"<![CDATA[\", got \"other>\n\""},
        {"<![CDATA[never closed", 0, nullptr, "savegame corrupt, not enough data"},
    };
    for (const str_case& c : cases) {
        write_file(path, xml_file(c.body));
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        std::string got;
        bool is_null = false;
        if (c.buffer == 0) {
            const char* s = nullptr;
            f.rdwr_str(s);
            is_null = s == nullptr;
            // Copied first, since the text itself is released on the next line.
            if (s) got = s;
            free(const_cast<char*>(s));
        } else {
            char buf[64] = "unchanged";
            f.rdwr_str(buf, c.buffer);
            got = buf;
        }
        if (c.error) {
            EXPECT_STREQ(f.get_error(), c.error) << c.body.substr(0, 40);
        } else {
            EXPECT_FALSE(f.is_error()) << c.body.substr(0, 40) << ": " << f.get_error();
            // Two good rows have no expected text. The one with a long body holds 4095 characters
            // and is checked by length; the other is an empty CDATA section, which must give a
            // null pointer.
            if (c.expected) {
                EXPECT_EQ(got, c.expected);
            } else if (c.body.size() > 100) {
                EXPECT_EQ(got.size(), 4095u);
            } else {
                EXPECT_TRUE(is_null);
            }
        }
        f.close();
    }
}

TEST_F(loadsave_encoding, xml_text_ids) {
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::xml, "p/", "0.100.0"));
        f.wr_obj_id("Linemanagement");
        ASSERT_EQ(f.close(), nullptr);
    }
    EXPECT_NE(read_file(path).find("\n<id=\"Linemanagement\">\n"), std::string::npos);
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str()));
    char buf[8];
    // Seven characters and the terminating zero fit. A longer id is cut without an error, unlike a
    // CDATA text that does not fit its buffer.
    f.rd_obj_id(buf, sizeof(buf));
    EXPECT_STREQ(buf, "Lineman"); // cut to the buffer
    EXPECT_FALSE(f.is_error());
    f.close();

    // The x stands where the closing bracket is required. The same stream object is opened again
    // here and must show the error of the new file.
    write_file(path, xml_file("<id=\"abc\"x"));
    ASSERT_TRUE(f.rd_open(path.c_str()));
    f.rd_obj_id(buf, sizeof(buf));
    EXPECT_STREQ(f.get_error(), "id tag not properly closed!");
    f.close();
    write_file(path, xml_file("<ix=\"abc\">"));
    ASSERT_TRUE(f.rd_open(path.c_str()));
    f.rd_obj_id(buf, sizeof(buf));
    EXPECT_STREQ(f.get_error(), "expected id str \"<id=\"\", got \"ix=\"\"");
    f.close();
}

// Buffered reading parses whole elements in place and goes character by character only where
// an element crosses the end of a buffer or is malformed; it must read exactly what unbuffered
// reading does, with the same first error.
TEST_F(loadsave_encoding, buffered_xml_reading_matches_unbuffered) {
    // The order of these elements matches the calls in trace() one for one: element 0 is the
    // 32-bit number, 2 and 3 are the bools, 4 to 6 the texts. The positions in the table of faults
    // rely on this, so a change in one place needs the same change in the others.
    const std::vector<std::string> good = {" <i32>-12</i32>\n",
                                           " <i16>7 </i16>\n",
                                           "<bool>true</bool>\n",
                                           "<bool>nope</bool>\n",
                                           " <![CDATA[a]b]]c]]>\n",
                                           "<![CDATA[]]>\n",
                                           "<string>abc</string>\n",
                                           "<tag x=\"1\">\n",
                                           "</tag>\n",
                                           "<d1000>1235</d1000>\n",
                                           "<i64>-99999999999999999999999</i64>\n",
                                           "<id>-1</id>\n",
                                           "<![CDATA[abcdefg]]>\n",
                                           "<i64>12345678</i64>\n",
                                           "<i64>-1234567890123</i64>\n",
                                           "<i64>0-5</i64>\n",
                                           "<i64>+-+3</i64>\n",
                                           "<i64>98765432109876543210</i64>\n"};
    // The values read, up to the first error, and that error.
    auto trace = [](loadsave_t& f) {
        std::string out;
        auto note = [&](const std::string& v) {
            // Values read after the first error are left out, so the comparison covers what was
            // read before it and the error text itself.
            if (!f.is_error()) out += v + ";";
        };
        sint32 l = 5;
        f.rdwr_long(l);
        note(std::to_string(l));
        sint16 h = 5;
        f.rdwr_short(h);
        note(std::to_string(h));
        for (int i = 0; i < 2; i++) {
            bool b = i == 0;
            f.rdwr_bool(b);
            note(b ? "true" : "false");
        }
        for (int i = 0; i < 3; i++) {
            // The variable starts with text from malloc, as it would in use. Afterwards the test
            // frees whatever the variable then holds.
            const char* s = strdup("old");
            f.rdwr_str(s);
            // Long texts are noted by their length, which keeps a failure report readable.
            note(!s ? "(null)" : strlen(s) > 40 ? "length " + std::to_string(strlen(s)) : s);
            free(const_cast<char*>(s));
        }
        f.start_tag("tag");
        f.end_tag("tag");
        double d = 0;
        f.rdwr_double(d);
        note(std::to_string(d));
        sint64 ll = 0;
        f.rdwr_longlong(ll);
        note(std::to_string(ll));
        note(std::to_string(f.rd_obj_id()));
        char buf[8] = "x";
        f.rdwr_str(buf, sizeof(buf));
        note(buf);
        for (int i = 0; i < 5; i++) {
            sint64 n = 0;
            f.rdwr_longlong(n);
            note(std::to_string(n));
        }
        return out + "error: " + (f.is_error() ? f.get_error() : "none");
    };
    auto body_of = [](const std::vector<std::string>& elements) {
        std::string b;
        for (const std::string& e : elements) b += e;
        return b;
    };
    auto read = [&](const std::string& body, size_t padding, bool buffered) {
        // Blanks before an element are skipped by the reader, so the padding moves the body
        // through the buffer without changing what is read.
        write_file(path, xml_file(std::string(padding, ' ') + body));
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(path.c_str()));
        f.set_buffered(buffered);
        std::string t = trace(f);
        f.set_buffered(false);
        f.close();
        return t;
    };

    std::vector<std::vector<std::string>> variants = {good};
    // Each entry replaces one element of the good sequence. Not all of them are errors: "<tagged>"
    // passes as "tag", and a text of 4095 characters still fits.
    const std::pair<size_t, std::string> faults[] = {{0, "<i32>7x</i32>"},
                                                     {0, "<i16>7</i16>"},
                                                     {0, "<i32>7<i32>"},
                                                     {0, "<i32>7</i16>"},
                                                     {0, "<i32>12"},
                                                     {2, "<boo>true</bool>"},
                                                     {2, "<bool>true<bool>"},
                                                     {4, "<other>"},
                                                     {4, "<![CDATA[" + std::string(4096, 'q') + "]]>"},
                                                     {4, "<![CDATA[" + std::string(4095, 'q') + "]]>"},
                                                     {7, "<tog>"},
                                                     {7, "<tagged>"},
                                                     {8, "</tog>"},
                                                     {12, "<![CDATA[abcdefgh]]>"},
                                                     {12, "<string>abcdefghij</string>"},
                                                     {12, "<![CDATA[never closed"},
                                                     {13, "<i64>1234567-</i64>"},
                                                     {14, "<i64>12345678x</i64>"}};
    for (const auto& [at, text] : faults) {
        variants.push_back(good);
        variants.back()[at] = text;
    }
    for (const auto& v : variants) {
        const std::string body = body_of(v);
        // The result is not compared with fixed values here. Unbuffered reading serves as the
        // reference, whether it succeeds or fails.
        EXPECT_EQ(read(body, 0, true), read(body, 0, false)) << body.substr(0, 60);
    }

    // The well-formed body with the end of the first buffer at each of its characters; the
    // buffer begins with the newline after the file's header.
    const std::string body = body_of(good);
    const std::string expected = read(body, 0, false);
    // Without this check both ways could fail alike and the loop below would prove nothing.
    EXPECT_NE(expected.find("error: none"), std::string::npos) << expected;
    for (size_t k = 0; k <= body.size(); k++) {
        // One newline, LS_BUF_SIZE - 1 - k blanks and k characters of the body fill the first
        // buffer exactly. At k = 0 the whole body lies in the second buffer, and at the last k the
        // whole body lies in the first.
        ASSERT_EQ(read(body, loadsave_t::LS_BUF_SIZE - 1 - k, true), expected) << "split at " << k;
    }
}

TEST_F(loadsave_encoding, binary_details) {
    const std::string header = "Jorvalund 0.120.8.22-p\n";
    struct bin_case {
        std::string bytes;
        const char* what;
    };
    // A bool byte other than '1' reads false.
    write_file(path, header + std::string("\x01"
                                          "1"
                                          "0",
                                          3));
    {
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        // Each variable starts as the opposite of the expected result, so a read that stores
        // nothing would fail.
        bool a = true, b = false, c = true;
        f.rdwr_bool(a);
        f.rdwr_bool(b);
        f.rdwr_bool(c);
        EXPECT_FALSE(a);
        EXPECT_TRUE(b);
        EXPECT_FALSE(c);
        // At the end: a byte reads -1, a bool false, an id -1, a text null.
        sint8 byte = 5;
        f.rdwr_byte(byte);
        EXPECT_EQ(byte, -1);
        EXPECT_TRUE(f.is_error());
        bool d = true;
        f.rdwr_bool(d);
        EXPECT_FALSE(d);
        EXPECT_EQ(f.rd_obj_id(), -1);
        // A failed read must replace the old pointer by null and not leave it in place.
        const char* s = strdup("old");
        f.rdwr_str(s);
        EXPECT_EQ(s, nullptr);
        f.close();
    }
    // Little-endian with no padding; a 40000-byte text is cut to 32767.
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "p/", "0.120.8.22"));
        sint32 v = 0x01020304;
        f.rdwr_long(v);
        sint16 w = -2;
        f.rdwr_short(w);
        std::string big(40000, 'b');
        const char* s = big.c_str();
        f.rdwr_str(s);
        f.wr_obj_id((sint16)-1);
        f.wr_obj_id("Ende Convois");
        ASSERT_EQ(f.close(), nullptr);
    }
    std::string data = read_file(path);
    // A 4-byte number, a 2-byte number, the 2-byte text length, 32767 characters, one byte for the
    // numeric id, and the 13 bytes of the text id with its newline. Binary texts carry a length
    // and no terminating zero, while text ids end at a newline.
    ASSERT_EQ(data.size(), header.size() + 4 + 2 + 2 + 32767 + 1 + 13);
    // Low byte first: 0x01020304 is stored as 04 03 02 01, -2 as fe ff, and the length 32767 as ff
    // 7f.
    EXPECT_EQ(data.substr(header.size(), 8), std::string("\x04\x03\x02\x01\xfe\xff\xff\x7f", 8));
    EXPECT_EQ(data.substr(data.size() - 14), "\xff"
                                             "Ende Convois\n");
    // A text longer than the reader's buffer is an error, not an overflow.
    write_file(path, header + std::string("\x10\x00", 2) + std::string(16, 'z'));
    {
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        char buf[16];
        // The stored length is 16, which with the terminating zero needs 17 bytes. The buffer is
        // left with an empty text.
        f.rdwr_str(buf, sizeof(buf));
        EXPECT_STREQ(buf, "");
        EXPECT_STREQ(f.get_error(), "string longer (16) than allowed size (16)");
        f.close();
    }
    // A negative length means no text.
    write_file(path, header + std::string("\xff\xff", 2));
    {
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        const char* s = nullptr;
        f.rdwr_str(s);
        EXPECT_EQ(s, nullptr);
        // A length of -1 is a regular way to store "no text", so it must not set the error.
        EXPECT_FALSE(f.is_error());
        f.close();
    }
}

TEST_F(loadsave_encoding, plainstring_texts) {
    for (loadsave_t::mode_t m : {loadsave_t::binary, loadsave_t::xml}) {
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), m, "p/", "0.120.8.22"));
            plainstring a("abc"), empty(""), none;
            f.rdwr_str(a);
            f.rdwr_str(empty);
            f.rdwr_str(none);
            ASSERT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        // Two of the strings start with content, so the read has to clear them actively.
        plainstring a, empty("x"), none("y");
        f.rdwr_str(a);
        f.rdwr_str(empty);
        f.rdwr_str(none);
        EXPECT_STREQ(a.c_str(), "abc");
        // No text reads as an empty text, never null.
        ASSERT_NE(empty.c_str(), nullptr);
        EXPECT_STREQ(empty.c_str(), "");
        ASSERT_NE(none.c_str(), nullptr);
        EXPECT_STREQ(none.c_str(), "");
        f.close();
    }
}

// Value classes elsewhere store themselves through the stream; check they survive every mode.
TEST_F(loadsave_encoding, positions_and_checksums_round_trip) {
    for (loadsave_t::mode_t m : all_modes) {
        // Fed with a number and a text and then finished, so the stored digest can be compared
        // with the one read back.
        checksum_t sum;
        sum.input((uint32)42);
        sum.input("jorvalund");
        sum.finish();
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), m, "p/", "0.120.8.22"));
            koord3d pos(-7, 1234, -3), none = koord3d::invalid;
            pos.rdwr(&f);
            none.rdwr(&f);
            sum.rdwr(&f);
            ASSERT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        koord3d pos, none;
        checksum_t back;
        pos.rdwr(&f);
        none.rdwr(&f);
        back.rdwr(&f);
        EXPECT_FALSE(f.is_error()) << m;
        EXPECT_EQ(pos, koord3d(-7, 1234, -3)) << m;
        EXPECT_EQ(none, koord3d::invalid) << m;
        EXPECT_TRUE(back == sum) << m;
        f.close();
    }
}

TEST_F(loadsave_encoding, obj_id_in_the_wrong_direction_is_fatal) {
    // In this style GoogleTest starts the program anew for each death test, and the child runs
    // this test from its beginning. The file is therefore written inside the test, under the
    // child's own process id.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write_file(path, "Jorvalund 0.120.8.22-p\n\x01");
    EXPECT_DEATH(
        {
            loadsave_t f;
            f.rd_open(path.c_str());
            f.wr_obj_id((sint16)1);
        },
        "must be only called during saving!");
    EXPECT_DEATH(
        {
            loadsave_t f;
            f.wr_open(path.c_str(), loadsave_t::binary, "p/", "0.120.8.22");
            f.rd_obj_id();
        },
        "must be only called during reading!");
}

// ---------------------------------------------------------------- buffering

TEST_F(loadsave_file, buffer_hand_over_points) {
    loadsave_t f;
    ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::zipped, "p/", "0.120.8.22"));
    f.set_buffered(true);
    // Four bytes at a time fill the first buffer to its last byte. A full buffer is handed over
    // only when more data arrives, so position 0 shows the full size and the second buffer is
    // still empty.
    for (uint32 i = 0; i < loadsave_t::LS_BUF_SIZE / 4; i++) f.rdwr_long(i);
    // Exactly full: not handed over yet.
    EXPECT_EQ(f.get_buf_pos(0), loadsave_t::LS_BUF_SIZE);
    EXPECT_EQ(f.get_buf_pos(1), 0u);
    f.set_buffered(false);
    EXPECT_EQ(f.close(), nullptr);
    EXPECT_EQ(decompressed(path, loadsave_t::zipped).size(), 23 + loadsave_t::LS_BUF_SIZE);

    // An 8-byte value with 3 bytes of room left: 3 end the first buffer, 5 begin the second.
    ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "p/", "0.120.8.22"));
    f.set_buffered(true);
    for (uint32 i = 0; i < loadsave_t::LS_BUF_SIZE - 3; i++) {
        uint8 b = 0;
        f.rdwr_byte(b);
    }
    sint64 v = 0x1122334455667788LL;
    f.rdwr_longlong(v);
    EXPECT_EQ(f.get_buf_pos(1), 5u);
    f.set_buffered(false);
    EXPECT_EQ(f.close(), nullptr);
    std::string data = read_file(path);
    // The split value must come out in one piece and in the right order, low byte first.
    EXPECT_EQ(data.substr(data.size() - 8), std::string("\x88\x77\x66\x55\x44\x33\x22\x11", 8));
}

TEST_F(loadsave_file, buffered_mode_can_be_left_and_entered_again) {
    const loadsave_t::mode_t modes[] = {loadsave_t::zipped, loadsave_t::bzip2, loadsave_t::xml};
    for (loadsave_t::mode_t m : modes) {
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), m, "p/", "0.120.8.22"));
            for (sint32 round = 0; round < 3; round++) {
                // Writes buffered, direct and buffered again, 1600000 bytes a round, which is more
                // than one buffer. The reader below switches after the first round instead, so the
                // changes on the two sides do not line up.
                f.set_buffered(round != 1);
                for (sint32 i = 0; i < 400000; i++) f.rdwr_long(i);
            }
            f.set_buffered(false);
            ASSERT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        bool ok = true;
        for (sint32 round = 0; round < 3; round++) {
            // Leaving buffered mode keeps the bytes read ahead.
            f.set_buffered(round != 0);
            for (sint32 i = 0; i < 400000; i++) {
                sint32 v = -1;
                f.rdwr_long(v);
                ok &= v == i;
            }
        }
        EXPECT_TRUE(ok) << m;
        EXPECT_FALSE(f.is_error()) << f.get_error();
        f.set_buffered(false);
        f.close();
    }
}

TEST_F(loadsave_file, only_one_stream_is_buffered) {
    std::string other = path + "2";
    // Both streams receive identical values, and only the first obtains buffered mode. Equal
    // content at the end shows that a refused stream loses nothing.
    loadsave_t a, b;
    ASSERT_TRUE(a.wr_open(path.c_str(), loadsave_t::zipped, "p/", "0.120.8.22"));
    ASSERT_TRUE(b.wr_open(other.c_str(), loadsave_t::zipped, "p/", "0.120.8.22"));
    a.set_buffered(true);
    b.set_buffered(true); // refused: b stays unbuffered and still works
    for (sint32 i = 0; i < 300000; i++) {
        a.rdwr_long(i);
        b.rdwr_long(i);
    }
    // The sum of both positions is used because 1200000 bytes pass the end of the first buffer, so
    // it is not fixed which of the two is being filled.
    EXPECT_GT(a.get_buf_pos(0) + a.get_buf_pos(1), 0u);
    EXPECT_EQ(b.get_buf_pos(0), 0u);
    a.set_buffered(false);
    b.set_buffered(false);
    EXPECT_EQ(a.close(), nullptr);
    EXPECT_EQ(b.close(), nullptr);
    EXPECT_EQ(decompressed(path, loadsave_t::zipped), decompressed(other, loadsave_t::zipped));
    remove(other.c_str());
}

TEST_F(loadsave_file, is_eof_while_buffered) {
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::zipped, "p/", "0.120.8.22"));
        for (sint32 i = 0; i < 1000; i++) f.rdwr_long(i);
        ASSERT_EQ(f.close(), nullptr);
    }
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str()));
    f.set_buffered(true);
    sint32 v;
    // One value is left unread by this loop, so the end must not be reported at any of its steps.
    for (sint32 i = 0; i < 999; i++) {
        f.rdwr_long(v);
        // The I/O thread has read the whole file, but bytes are still waiting in a buffer.
        ASSERT_FALSE(f.is_eof());
    }
    f.rdwr_long(v);
    EXPECT_EQ(v, 999);
    // Taking the last byte reaches the end but is no error. Only a read beyond it would set one.
    EXPECT_TRUE(f.is_eof());
    EXPECT_FALSE(f.is_error());
    f.set_buffered(false);
    f.close();
}

// Fixed fields are taken from the buffer only while they lie whole in it; elsewhere the values
// come one by one, and both ways give the same bytes.
TEST_F(loadsave_file, peek_gives_fields_that_lie_whole_in_the_buffer) {
    // Leaves two bytes of the first buffer free in binary modes. Of the six bytes written after
    // the filler, 1 and 2 end this buffer and 3 to 6 begin the next.
    const uint32 filler = loadsave_t::LS_BUF_SIZE - 2;
    for (loadsave_t::mode_t m : {loadsave_t::binary, loadsave_t::zipped, loadsave_t::xml}) {
        SCOPED_TRACE(m);
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), m, "p/", "0.120.8.22"));
            f.set_buffered(true);
            EXPECT_EQ(f.peek(1), nullptr) << "nothing while saving";
            for (uint32 i = 0; i < filler; i++) {
                uint8 b = (uint8)i;
                f.rdwr_byte(b);
            }
            for (uint8 b = 1; b <= 6; b++) f.rdwr_byte(b);
            f.set_buffered(false);
            ASSERT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        EXPECT_EQ(f.peek(1), nullptr) << "nothing unbuffered";
        f.set_buffered(true);
        const bool binary = !(m & loadsave_t::xml);
        // The first read brings in the first buffer.
        EXPECT_EQ(f.peek(1), nullptr);
        uint8 first = 9;
        f.rdwr_byte(first);
        EXPECT_EQ(first, 0);
        if (binary) {
            // The first read took byte 0, so the next three are 1, 2 and 3. peek() does not move
            // the read position; skip() does that once the bytes have been used.
            const uint8* p = f.peek(3);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[0] * 100 + p[1] * 10 + p[2], 123);
            f.skip(3);
        }
        bool filler_ok = true;
        // In binary the bytes 0 to 3 are already used, one by reading and three by skip(). In XML
        // peek() gives nothing, so only byte 0 is gone.
        for (uint32 i = binary ? 4 : 1; i < filler; i++) {
            uint8 b = 0;
            f.rdwr_byte(b);
            filler_ok &= b == (uint8)i;
        }
        EXPECT_TRUE(filler_ok);
        // Two of the six bytes are in this buffer, the rest in the next.
        EXPECT_EQ(f.peek(6), nullptr);
        if (binary) {
            // The request for six bytes failed because they cross into the next buffer, but the
            // two that remain here can still be had.
            ASSERT_NE(f.peek(2), nullptr);
            EXPECT_EQ(f.peek(2)[1], 2);
        }
        for (uint8 want = 1; want <= 6; want++) {
            uint8 b = 0;
            f.rdwr_byte(b);
            EXPECT_EQ(b, want);
        }
        EXPECT_FALSE(f.is_error());
        f.set_buffered(false);
        f.close();
    }
}

// What follows the read position is counted from wherever the reader stands: unbuffered, inside a
// buffer, or after buffered mode ended with bytes read ahead.
TEST_F(loadsave_file, holds_at_least_counts_from_the_read_position) {
    // After 250000 values are read, about 200000 bytes more than COUNT_AHEAD_FROM remain. That
    // keeps the exact checks below in the range where compressed files are really counted.
    const sint32 count = (sint32)(loadsave_t::COUNT_AHEAD_FROM / 4) + 300000;
    for (loadsave_t::mode_t m : {loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2}) {
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), m, "p/", "0.120.8.22"));
            f.set_buffered(true);
            for (sint32 i = 0; i < count; i++) f.rdwr_long(i);
            f.set_buffered(false);
            ASSERT_EQ(f.close(), nullptr);
        }
        // bzip2 saves end with one spare byte.
        const uint64 spare = (m & loadsave_t::bzip2) ? 1 : 0;
        for (bool buffered : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "mode " << m << (buffered ? " buffered" : " direct"));
            loadsave_t f;
            ASSERT_TRUE(f.rd_open(path.c_str()));
            f.set_buffered(buffered);
            sint32 v = 0;
            // These 1000000 bytes are less than one buffer, so in buffered mode the reader stands
            // inside the first buffer with data read ahead.
            for (sint32 i = 0; i < 250000; i++) f.rdwr_long(v);
            uint64 rest = (uint64)(count - 250000) * 4 + spare;
            EXPECT_TRUE(f.holds_at_least(rest));
            EXPECT_FALSE(f.holds_at_least(rest + 1));
            // Leaving buffered mode keeps what was read ahead; the position stays.
            f.set_buffered(false);
            f.rdwr_long(v);
            // Values 0 to 249999 were taken before, so this is the next one: counting ahead and
            // leaving buffered mode have not moved the position.
            EXPECT_EQ(v, 250000);
            rest -= 4;
            EXPECT_TRUE(f.holds_at_least(rest));
            EXPECT_FALSE(f.holds_at_least(rest + 1));
            EXPECT_TRUE(f.holds_at_least(16)) << "small counts pass unchecked in compressed files";
            EXPECT_FALSE(f.is_error());
            f.close();
        }
    }
}

// A plain file's size is taken once per open: the same stream opened on a shorter file counts anew.
TEST_F(loadsave_file, holds_at_least_measures_each_opened_file) {
    loadsave_t f;
    // The longer file comes first. A size remembered from it would let the check for one byte too
    // many pass on the shorter file.
    for (sint32 count : {1000, 10}) {
        {
            loadsave_t w;
            ASSERT_TRUE(w.wr_open(path.c_str(), loadsave_t::binary, "p/", "0.120.8.22"));
            for (sint32 i = 0; i < count; i++) w.rdwr_long(i);
            ASSERT_EQ(w.close(), nullptr);
        }
        ASSERT_TRUE(f.rd_open(path.c_str()));
        EXPECT_TRUE(f.holds_at_least((uint64)count * 4)) << count;
        EXPECT_FALSE(f.holds_at_least((uint64)count * 4 + 1)) << count;
        sint32 v = -1;
        f.rdwr_long(v);
        EXPECT_EQ(v, 0);
        // With 10 values the file holds 40 bytes of data. After one value 36 are left, so 36 is
        // confirmed and 37 refused.
        EXPECT_TRUE(f.holds_at_least((uint64)count * 4 - 4)) << "counted from the read position";
        EXPECT_FALSE(f.holds_at_least((uint64)count * 4 - 3));
        f.close();
    }
}

// ---------------------------------------------------------------- compression threads

// True when the system's tool accepts the file (or the tool is missing).
bool tool_accepts(const char* tool, const std::string& path) {
    std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    // A system without the tool counts as accepting, so the tests can run there. The check is then
    // simply skipped.
    if (system(probe.c_str()) != 0) return true;
    std::string cmd = std::string(tool) + " -t '" + path + "' >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

// Saved on 1, 2 and 8 threads, every compressed mode holds the same data in one standard stream,
// which the reader takes on one thread and on several.
TEST_F(loadsave_file, compressed_modes_round_trip_on_every_thread_count) {
    const uint8 saved_threads = env_t::num_threads;
    const loadsave_t::mode_t modes[] = {loadsave_t::zipped, loadsave_t::bzip2, loadsave_t::xml_zipped,
                                        loadsave_t::xml_bzip2};
    for (loadsave_t::mode_t m : modes) {
        const bool is_xml = m & loadsave_t::xml;
        // An XML element takes several times the bytes of a binary value, so fewer values are
        // enough.
        const sint32 count = is_xml ? 60000 : 700000;
        std::string one_thread;
        for (uint8 threads : {1, 2, 8}) {
            SCOPED_TRACE(::testing::Message() << "mode " << m << ", " << (int)threads << " threads");
            env_t::num_threads = threads;
            {
                loadsave_t f;
                ASSERT_TRUE(f.wr_open(path.c_str(), m, "p/", "0.120.8.22"));
                f.set_buffered(true);
                for (sint32 i = 0; i < count; i++) {
                    // In each group of 16384 values the first 4096 are zero and the rest hold
                    // their index. The data thus alternates between stretches that compress very
                    // well and others that do not.
                    sint32 v = (i & 0x3000) ? i : 0;
                    f.rdwr_long(v);
                }
                f.set_buffered(false);
                ASSERT_EQ(f.close(), nullptr);
            }
            EXPECT_TRUE(tool_accepts((m & loadsave_t::bzip2) ? "bzip2" : "gzip", path));
            const std::string data = decompressed(path, m);
            if (threads == 1) {
                // The reference for the other thread counts is the unpacked data. The packed bytes
                // are not compared between them, so they are free to differ.
                one_thread = data;
                // One thread writes what the library alone makes of these bytes.
                if (m == loadsave_t::bzip2) {
                    std::vector<char> out(data.size() + data.size() / 100 + 1024);
                    unsigned int len = (unsigned)out.size();
                    // Level 9 means blocks of 900000 bytes. With one thread the file must equal
                    // this result byte for byte, not merely unpack to the same data.
                    ASSERT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()),
                                                       (unsigned)data.size(), 9, 0, 30),
                              BZ_OK);
                    EXPECT_TRUE(read_file(path) == std::string(out.data(), len));
                }
            } else {
                EXPECT_TRUE(data == one_thread);
            }
            // Files from each writer are read with one thread and with eight, so the reader cannot
            // depend on how many threads wrote the file.
            for (uint8 reader_threads : {1, 8}) {
                env_t::num_threads = reader_threads;
                loadsave_t f;
                ASSERT_TRUE(f.rd_open(path.c_str()));
                f.set_buffered(true);
                bool same = true;
                for (sint32 i = 0; i < count; i++) {
                    sint32 v = -1;
                    f.rdwr_long(v);
                    same &= v == ((i & 0x3000) ? i : 0);
                }
                EXPECT_TRUE(same) << "read on " << (int)reader_threads << " threads";
                EXPECT_FALSE(f.is_error()) << f.get_error();
                f.set_buffered(false);
                f.close();
            }
        }
    }
    env_t::num_threads = saved_threads;
}

// Broken bzip2 files read on several threads stop where, and with the text with which, one thread stops.
TEST_F(loadsave_file, broken_bzip2_files_fail_alike_on_every_thread_count) {
    const uint8 saved_threads = env_t::num_threads;
    // This makes 2000000 bytes, more than the 900000 a bzip2 block can hold, so the file has
    // several blocks for the threads to share.
    const sint32 count = 500000;
    env_t::num_threads = 4;
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::bzip2, "p/", "0.120.8.22"));
        f.set_buffered(true);
        for (sint32 i = 0; i < count; i++) {
            sint32 v = i * 7;
            f.rdwr_long(v);
        }
        f.set_buffered(false);
        ASSERT_EQ(f.close(), nullptr);
    }
    // Kept in memory so that each case can damage its own copy of the same file.
    const std::string sound = read_file(path);
    struct broken_case {
        const char* name;
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"cut in the last block", [](std::string& s) { s.resize(s.size() - 200); }},
        {"cut in the first block", [](std::string& s) { s.resize(s.size() / 5); }},
        {"wrong stream checksum", [](std::string& s) { s[s.size() - 3] ^= 0x40; }},
        {"flipped bit in the middle", [](std::string& s) { s[s.size() / 2] ^= 0x08; }},
        {"block magic inside data",
         [](std::string& s) {
             // The six bytes that open a bzip2 block. Found inside packed data they look like the
             // start of another block, and the outcome must still be the one a single thread
             // gives.
             const uint8 magic[6] = {0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
             memcpy(&s[s.size() / 3], magic, sizeof(magic));
         }},
        {"header damaged", [](std::string& s) { s[20] ^= 0x01; }},
    };
    struct outcome_t {
        bool opened;
        int last_error;
        sint32 good;
        std::string error;
        // Two runs count as equal only if all four members agree: whether the file opened, its
        // error code, the number of good values and the error text.
        bool operator==(const outcome_t&) const = default;
    };
    auto read_back = [&](uint8 threads) {
        env_t::num_threads = threads;
        loadsave_t f;
        // The items in braces are evaluated from left to right, so the file is opened before its
        // error code is asked for.
        outcome_t o = {f.rd_open(path.c_str()), (int)f.get_last_error(), 0, ""};
        if (o.opened) {
            f.set_buffered(true);
            for (sint32 i = 0; i < count; i++) {
                sint32 v = -1;
                f.rdwr_long(v);
                // Stops at a wrong value as well as at an error, so good counts the correct values
                // from the start without a gap.
                if (f.is_error() || v != i * 7) break;
                o.good++;
            }
            f.set_buffered(false);
            // get_error() is null when nothing went wrong, and a std::string cannot be built from
            // null.
            o.error = f.get_error() ? f.get_error() : "";
            f.close();
        }
        return o;
    };
    for (const broken_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = sound;
        c.spoil(bytes);
        write_file(path, bytes);
        const outcome_t one = read_back(1);
        // Makes sure that the damage has an effect at all. A wrong stream checksum, for example,
        // may show up only after the values were delivered, so an error text counts as well.
        EXPECT_TRUE(!one.opened || one.good < count || !one.error.empty()) << "the damage shows";
        EXPECT_EQ(read_back(2), one);
        EXPECT_EQ(read_back(8), one);
    }
    env_t::num_threads = saved_threads;
}

// ---------------------------------------------------------------- atomic saving

TEST_F(loadsave_file, a_save_replaces_the_old_file_only_when_complete) {
    // This text is no valid save, so the successful rd_open() at the end proves that the new file
    // has taken its place.
    write_file(path, "old save");
    loadsave_t f;
    ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::bzip2, "p/", "0.120.8.22"));
    f.set_buffered(true);
    for (sint32 i = 0; i < 500000; i++) f.rdwr_long(i);
    // Midway (a crash here), the old file is untouched.
    EXPECT_EQ(read_file(path), "old save");
    f.set_buffered(false);
    EXPECT_EQ(f.close(), nullptr);
    loadsave_t r;
    ASSERT_TRUE(r.rd_open(path.c_str()));
    r.close();
}

TEST_F(loadsave_file, a_failed_write_keeps_the_old_file) {
    // A file size limit stands in for a full disk.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    for (loadsave_t::mode_t m : all_modes) {
        for (bool buffered : {false, true}) {
            write_file(path, "old save");
            struct rlimit small = saved;
            // Only the soft limit is lowered, so the process may raise it again without special
            // rights. 256 KiB is far below the 2400000 bytes written.
            small.rlim_cur = 256 * 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), m, "p/", "0.120.8.22"));
            f.set_buffered(buffered);
            // Values that compress badly, so even bzip2 output passes the limit.
            uint32 x = 12345;
            for (sint32 i = 0; i < 600000; i++) {
                // Pseudo-random values with a fixed start, so each mode has to store the same
                // data.
                x = x * 1103515245u + 12345u;
                f.rdwr_long(x);
            }
            f.set_buffered(false);
            // A write that failed earlier must be reported here at the latest, since the loop
            // above does not look for errors.
            const char* err = f.close();
            // Put back before the checks, so that reading the file and reporting a failure are not
            // subject to the limit.
            setrlimit(RLIMIT_FSIZE, &saved);
            EXPECT_NE(err, nullptr) << m << buffered;
            EXPECT_EQ(read_file(path), "old save") << m << buffered;
            // The data is written to a file with this name next to the target. A failed save has
            // to remove it again.
            std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
            EXPECT_NE(access(tmp.c_str(), F_OK), 0) << "temporary file left behind";
        }
    }
    signal(SIGXFSZ, SIG_DFL);
}

TEST_F(loadsave_file, a_memory_stream_holds_what_a_plain_file_would) {
    for (loadsave_t::mode_t m : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(m);
        // The same calls go to both streams, so any difference in the bytes comes from the stream
        // and not from the data.
        auto write = [](loadsave_t& f) {
            sint32 n = -7;
            plainstring text("a <b> & c");
            bool flag = true;
            f.rdwr_long(n);
            f.start_tag("koord");
            f.rdwr_str(text);
            f.end_tag("koord");
            f.rdwr_bool(flag);
        };
        loadsave_t file;
        ASSERT_TRUE(file.wr_open(path.c_str(), m, "temp/", "0.120.8.22"));
        write(file);
        ASSERT_EQ(file.close(), nullptr);
        loadsave_t mem;
        ASSERT_TRUE(mem.wr_open_memory(m, "temp/", "0.120.8.22"));
        write(mem);
        ASSERT_EQ(mem.close(), nullptr);
        // Taken after close(), because closing completes the data; in XML it adds the closing
        // element of the file.
        const std::string bytes = mem.take_memory();
        EXPECT_EQ(bytes, read_file(path));

        loadsave_t in;
        ASSERT_TRUE(in.rd_open_memory(bytes));
        EXPECT_EQ(in.get_version_int(), 120008u);
        EXPECT_STREQ(in.get_pak_extension(), "temp");
        EXPECT_EQ(in.is_xml(), m == loadsave_t::xml);
        sint32 n = 0;
        plainstring text;
        bool flag = false;
        in.rdwr_long(n);
        in.start_tag("koord");
        in.rdwr_str(text);
        in.end_tag("koord");
        in.rdwr_bool(flag);
        EXPECT_FALSE(in.is_error());
        EXPECT_EQ(n, -7);
        EXPECT_STREQ(text.c_str(), "a <b> & c");
        EXPECT_TRUE(flag);

        // Cut short, the data ends in an error instead of reading on.
        loadsave_t cut;
        // Forty characters off the XML remove the 14 of the file's end, the 19 of the bool line
        // and 7 of the closing koord line, so the data stops right after "</". Three bytes off the
        // binary form take at least the flag.
        ASSERT_TRUE(cut.rd_open_memory(bytes.substr(0, bytes.size() - (m == loadsave_t::xml ? 40 : 3))));
        sint32 k = 0;
        plainstring t;
        bool b = true;
        cut.rdwr_long(k);
        cut.start_tag("koord");
        cut.rdwr_str(t);
        cut.end_tag("koord");
        cut.rdwr_bool(b);
        EXPECT_TRUE(cut.is_error());
        // A stream in error promises no more data, not even a single byte.
        EXPECT_FALSE(cut.holds_at_least(1));
    }
}

TEST_F(loadsave_file, memory_streams_refuse_compression_and_bad_headers) {
    loadsave_t f;
    // Memory streams hold only plain binary or XML. Compression is a separate step, which
    // store_memory() offers for whole saves.
    for (loadsave_t::mode_t m : {loadsave_t::zipped, loadsave_t::xml_zipped, loadsave_t::bzip2}) {
        EXPECT_FALSE(f.wr_open_memory(m, "temp/", "0.120.8.22")) << m;
    }
    // No data, headers without a usable version, a header that breaks off, and a version that is
    // too new. Each must fail with an error code and not wait for more input.
    for (const char* bytes : {"", "Jorvalund\n", "Jorvalund x\n", "<?xml version=\"1.0\"?>\n<Jorv",
                              "<?xml version=\"1.0\"?>\n<Jorvalund version=\"0.999.1\" pak=\"p\">"}) {
        EXPECT_FALSE(f.rd_open_memory(bytes)) << bytes;
        EXPECT_NE(f.get_last_error(), loadsave_t::FILE_ERROR_OK) << bytes;
    }
}

TEST_F(loadsave_file, stored_memory_reads_back_as_a_file) {
    loadsave_t mem;
    ASSERT_TRUE(mem.wr_open_memory(loadsave_t::xml, "temp/", "0.120.8.22"));
    sint32 n = 42;
    mem.rdwr_long(n);
    ASSERT_EQ(mem.close(), nullptr);
    const std::string bytes = mem.take_memory();
    for (bool zipped : {true, false}) {
        ASSERT_TRUE(loadsave_t::store_memory(path.c_str(), bytes, zipped));
        // Files in gzip format begin with these two bytes, so the check sees the packing without
        // unpacking anything.
        EXPECT_EQ(read_file(path).substr(0, 2) == "\x1f\x8b", zipped);
        EXPECT_NE(access((path + "." + std::to_string(getpid()) + ".tmp").c_str(), F_OK), 0);
        loadsave_t in;
        // rd_open() finds out by itself whether the file is packed. The second pass overwrites the
        // file of the first one.
        ASSERT_TRUE(in.rd_open(path.c_str()));
        EXPECT_TRUE(in.is_xml());
        sint32 k = 0;
        in.rdwr_long(k);
        EXPECT_EQ(k, 42);
    }
    // By now path is a regular file, so nothing can be created beneath it and the call has to
    // return false.
    EXPECT_FALSE(loadsave_t::store_memory((path + "/no/such/folder/x").c_str(), bytes, true));
}

} // namespace
