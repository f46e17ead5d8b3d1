/*
 * Stores positions and checksums in save files and reads them back, with attention to how heights
 * from older versions are converted. write_file() and read_file() open, use and close the stream
 * around a callback, so a test supplies just the calls that define the file's content. Conversion
 * happens on reading and depends on the version in the file and on the global height factor, which
 * the fixture restores.
 */
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/environment.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/loadsave.h"
#include "network/checksum.h"

namespace {

class koord_rdwr_test : public ::testing::Test {
protected:
    std::string path = ::testing::TempDir() + "jor_koord_rdwr_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sve";
    sint8 saved_factor = env_t::pak_height_conversion_factor;
    // Runs after a failed ASSERT as well, so neither the file nor a changed factor reaches the
    // next test.
    void TearDown() override {
        remove(path.c_str());
        env_t::pak_height_conversion_factor = saved_factor;
    }

    // Writes with fn, then reads back with fn into fresh values.
    template <class F>
    void write_file(loadsave_t::mode_t mode, const char* version, F fn) {
        loadsave_t file;
        ASSERT_TRUE(file.wr_open(path.c_str(), mode, "pak/", version));
        fn(file);
        // close() returns null on success, otherwise an error text.
        ASSERT_EQ(file.close(), nullptr);
    }
    template <class F>
    void read_file(F fn) {
        loadsave_t file;
        ASSERT_TRUE(file.rd_open(path.c_str()));
        fn(file);
        EXPECT_FALSE(file.is_error());
        file.close();
    }
};

TEST_F(koord_rdwr_test, positions_round_trip_in_binary_and_xml) {
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml, loadsave_t::zipped}) {
        write_file(mode, "0.120.8", [](loadsave_t& f) {
            koord a(-1, 32767);
            koord3d b(5, -6, -7);
            koord3d c = koord3d::invalid;
            a.rdwr(&f);
            b.rdwr(&f);
            c.rdwr(&f);
        });
        env_t::pak_height_conversion_factor = 2; // not applied to current versions
        read_file([mode](loadsave_t& f) {
            koord a;
            koord3d b, c;
            a.rdwr(&f);
            b.rdwr(&f);
            c.rdwr(&f);
            EXPECT_EQ(a, koord(-1, 32767)) << mode;
            EXPECT_EQ(b, koord3d(5, -6, -7)) << mode;
            EXPECT_EQ(c, koord3d::invalid) << mode;
        });
    }
}

TEST_F(koord_rdwr_test, old_heights_are_converted) {
    write_file(loadsave_t::binary, "0.99.4", [](loadsave_t& f) {
        // Raw values are divided by 16 and then multiplied by the factor: 32 gives 2, then 4, and
        // -20 gives -1, then -2. The rows with x = -1 show no multiplication: 48 becomes 3.
        sint16 raw[][3] = {{3, 4, 32}, {3, 4, -1}, {-1, 7, 48}, {-1, -1, -1}, {1, 1, -20}};
        for (auto& r : raw) {
            for (sint16& v : r) f.rdwr_short(v);
        }
    });
    env_t::pak_height_conversion_factor = 2;
    read_file([](loadsave_t& f) {
        const koord3d expected[] = {{3, 4, 4}, {3, 4, -2}, {-1, 7, 3}, {-1, -1, -1}, {1, 1, -2}};
        for (const koord3d& e : expected) {
            koord3d k;
            k.rdwr(&f);
            EXPECT_EQ(k, e) << e.get_str();
        }
    });

    // Between the two versions z is a byte but still converted.
    write_file(loadsave_t::binary, "0.112.6", [](loadsave_t& f) {
        // The factor is already 2 while writing, yet 3 comes back as 6 and not 12, so only one
        // direction converts.
        koord3d k(1, 2, 3);
        k.rdwr(&f);
    });
    read_file([](loadsave_t& f) {
        koord3d k;
        k.rdwr(&f);
        EXPECT_EQ(k, koord3d(1, 2, 6));
    });
}

TEST_F(koord_rdwr_test, checksums_are_stored_as_their_digest) {
    checksum_t written;
    written.input("pak");
    std::string text;
    write_file(loadsave_t::xml, "0.120.8", [&](loadsave_t& f) { written.rdwr(&f); });
    EXPECT_TRUE(written.is_valid()); // writing finishes it
    // Taken after writing, because that is what finishes the digest.
    text = written.get_str();
    read_file([&](loadsave_t& f) {
        checksum_t read;
        read.rdwr(&f);
        EXPECT_TRUE(read.is_valid());
        EXPECT_EQ(std::string(read.get_str()), text);
        const checksum_t& a = read;
        const checksum_t& b = written;
        EXPECT_TRUE(a == b);
    });
}

} // namespace
