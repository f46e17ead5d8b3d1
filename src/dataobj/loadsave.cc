/*
 * Reads and writes saved games as binary or XML, plain, gzip or bzip2, in files or in memory.
 * Opening picks the handles and handles the header, the rdwr methods then move one value in either
 * direction depending on saving, and close() finishes the stream and moves a new file into place.
 * In buffered mode two buffers alternate between the game thread and one I/O thread, which swap
 * them at a barrier. The first error is kept in error_text and makes later slow reads return
 * nothing. XML values are first tried directly in the buffer and otherwise read character by
 * character.
 */
#include "dataobj/loadsave.h"

#include <algorithm>
#include <atomic>
#include <bzlib.h>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <unistd.h>
#include <zlib.h>

#include "dataobj/environment.h"
#include "dataobj/savegame_packer.h"
#include "dataobj/savegame_unpacker.h"
#include "jordebug.h"
#include "jormem.h"
#include "jorsys.h"

// The open handles of one stream. bse: 1 before a bzip2 stream is opened, 0 while it is
// healthy, 4 at its end and after closing; anything else is an error.
struct file_descriptors_t {
    // A gzip or plain file being read uses gzfp alone. bzip2 needs fp as well, since bzfp or the
    // unpacker works on top of it, so fp is closed after them.
    FILE* fp = nullptr;
    gzFile gzfp = nullptr;
    BZFILE* bzfp = nullptr;
    int bse = BZ_RUN_OK;
    // Saving compressed on several threads: the packer writes fp, gzfp and bzfp stay null.
    savegame_packer_t* packer = nullptr;
    // Loading bzip2 on several threads: it reads fp, bzfp stays null.
    savegame_unpacker_t* unpacker = nullptr;

    // BZ2_bzRead through the unpacker when there is one.
    int bz_read(int* state, void* buf, int len) {
        return unpacker ? unpacker->read(state, buf, len) : BZ2_bzRead(state, bzfp, buf, len);
    }
    // Tells whether bzip2 data can be read at all, by the library or by the unpacker.
    bool bz_open() const { return bzfp || unpacker; }
    // Written by the I/O thread under loadsave_mutex.
    bool io_failed = false;
    // Set when the source has no more bytes; the buffers may still hold unread ones, so
    // is_eof_slow() checks those too.
    bool at_end = false;
};

loadsave_t::mode_t loadsave_t::save_mode = loadsave_t::bzip2;
loadsave_t::mode_t loadsave_t::autosave_mode = loadsave_t::zipped;

namespace {

// One set for the whole program: only one stream can be buffered at a time.
pthread_barrier_t loadsave_barrier;
// loadsave_mutex guards the buffer lengths and the stream state that the I/O thread publishes;
// readdata_mutex guards only readdata_stop_at.
pthread_mutex_t loadsave_mutex;
pthread_mutex_t readdata_mutex;
// The number of the barrier meeting at which the reader ends (0: none yet), and the game
// thread's count of its meetings while loading.
uint64 readdata_stop_at = 0;
uint64 game_meetings = 0;
pthread_t ls_thread;
// The stream that owns the barrier, mutexes and thread above, or null. It is claimed by
// compare-and-exchange, so two streams cannot both set them up.
std::atomic<loadsave_t*> buffered_stream{nullptr};

// Just past the next ch in [p, end), or null when there is none. Between elements only a
// few blanks come before it, so a plain loop beats a library call; memchr takes long runs.
inline const char* past(const char* p, const char* end, char ch) {
    // At most 16 bytes are compared one by one. If those reach the end the search is over;
    // otherwise memchr continues from where the loop stopped.
    const char* near = end - p > 16 ? p + 16 : end;
    for (; p < near; p++) {
        if (*p == ch) return p + 1;
    }
    if (p == end) return nullptr;
    const void* q = memchr(p, ch, (size_t)(end - p));
    return q ? static_cast<const char*>(q) + 1 : nullptr;
}

// True when the n characters at p lie before end and equal text; element names are short.
inline bool starts_with(const char* p, const char* end, const char* text, size_t n) {
    // The length is tested first, so a name cut off by the end of the buffer counts as no match
    // and nothing past end is read.
    if ((size_t)(end - p) < n) return false;
    for (size_t i = 0; i < n; i++) {
        if (p[i] != text[i]) return false;
    }
    return true;
}

sint64 double_to_sint64(double d) {
    // Converting a double outside the range of sint64 is undefined, so such values are clamped
    // first and NaN becomes 0. The upper constant rounds to 2^63 as a double, hence >=: 2^63
    // itself no longer fits.
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return (sint64)d;
}

} // namespace

// The I/O thread's side of the buffered mode.
struct loadsave_io_t {
    static constexpr int STAGE_SIZE = 128 * 1024;
    loadsave_t* ls;

    // Reads the next buffer (bytes left over from an earlier buffered phase come first);
    // the byte count, negative on a read or decompression error.
    static int fill_buffer(loadsave_t* ls, int b) {
        file_descriptors_t* fd = ls->fd;
        char* dst = ls->ls_buf[b];
        int got = 0;
        // Leftover bytes may exceed one buffer; pending_pos then stays inside them and the next
        // call carries on there. Only once they are used up does the library supply bytes for the
        // rest of the buffer.
        if (ls->pending_pos < ls->pending.size()) {
            size_t n = std::min<size_t>(ls->pending.size() - ls->pending_pos, loadsave_t::LS_BUF_SIZE);
            memcpy(dst, ls->pending.data() + ls->pending_pos, n);
            ls->pending_pos += n;
            got = (int)n;
            if (ls->pending_pos >= ls->pending.size()) {
                ls->pending.clear();
                ls->pending_pos = 0;
            }
        }
        int r = 0;
        // Works on a local copy of the state. The shared one is replaced under the mutex at the
        // end, so the game thread does not see it change halfway through a buffer.
        int bse = fd->bse;
        // The library decompresses into a small staging area that stays in this core's cache;
        // writing the 1 MiB buffers directly would miss the cache on every line.
        // The unpacker's blocks are decoded already: one copy straight into the buffer.
        static thread_local char stage[STAGE_SIZE];
        const bool direct = fd->unpacker != nullptr;
        while (got + r < (int)loadsave_t::LS_BUF_SIZE) {
            int want = (int)loadsave_t::LS_BUF_SIZE - got - r;
            if (!direct) want = std::min(want, STAGE_SIZE);
            char* into = direct ? dst + got + r : stage;
            int n;
            if (ls->is_bzip2()) {
                // The stream ended in an earlier round or call; asking the library again would
                // turn a normal end into an error.
                if (bse != BZ_OK) break;
                n = fd->bz_read(&bse, into, want);
                // BZ_STREAM_END still delivers the last n bytes, so it is not treated as an error
                // here.
                if (bse != BZ_OK && bse != BZ_STREAM_END) {
                    r = -1;
                    break;
                }
            } else {
                n = gzread(fd->gzfp, stage, (unsigned)want);
                if (n < 0) {
                    r = -1;
                    break;
                }
            }
            if (!direct) memcpy(dst + got + r, stage, (size_t)n);
            r += n;
            // Fewer bytes than asked for means the source is exhausted, so another read is
            // pointless.
            if (n < want) break;
        }
        bool at_end = ls->is_bzip2() ? bse != BZ_OK : gzeof(fd->gzfp) != 0;
        // An error drops the whole buffer, including bytes taken from pending. Its length becomes
        // 0, which the game thread takes as the end of the data.
        int total = r < 0 ? -1 : got + r;
        pthread_mutex_lock(&loadsave_mutex);
        fd->bse = bse;
        fd->at_end = at_end;
        if (r < 0) fd->io_failed = true;
        ls->buf_pos[b] = 0;
        ls->buf_len[b] = total < 0 ? 0 : (uint32)total;
        pthread_mutex_unlock(&loadsave_mutex);
        return total;
    }

    static void flush_buffer(loadsave_t* ls, int b) {
        // Called with loadsave_mutex held. While saving, buf_pos is the number of bytes in the
        // buffer. After a failure the remaining buffers are dropped but still marked empty, so
        // both threads keep meeting at the barrier and the save can run to its end; the error is
        // reported by set_buffered(false).
        file_descriptors_t* fd = ls->fd;
        uint32 len = ls->buf_pos[b];
        if (!fd->io_failed) {
            if (fd->packer) {
                if (!fd->packer->write(ls->ls_buf[b], len)) fd->io_failed = true;
            } else if (ls->is_bzip2()) {
                BZ2_bzWrite(&fd->bse, fd->bzfp, ls->ls_buf[b], (int)len);
                if (fd->bse != BZ_OK) fd->io_failed = true;
            } else if (ls->is_zipped()) {
                if (gzwrite(fd->gzfp, ls->ls_buf[b], len) != (int)len) fd->io_failed = true;
            } else {
                if (fwrite(ls->ls_buf[b], 1, len, fd->fp) != len) fd->io_failed = true;
            }
        }
        ls->buf_pos[b] = 0;
    }

    static void* save_thread(void* arg) {
        loadsave_t* ls = static_cast<loadsave_io_t*>(arg)->ls;
        // The index is flipped after each meeting and before use, so starting at 1 makes the first
        // buffer written number 0, the one the game thread fills first.
        int b = 1;
        for (;;) {
            pthread_barrier_wait(&loadsave_barrier);
            b ^= 1;
            // An empty buffer is the signal to stop. write_slow() hands over only full buffers, so
            // this happens only when buffering is switched off.
            if (ls->buf_pos[b] == 0) return nullptr;
            pthread_mutex_lock(&loadsave_mutex);
            flush_buffer(ls, b);
            pthread_mutex_unlock(&loadsave_mutex);
        }
    }

    // Always one buffer ahead of the game thread. Both count their meetings at the barrier;
    // the game thread names the meeting at which to stop before it comes to it, so the
    // reader never waits for a go signal and, when it is the slower one, never sleeps.
    static void* load_thread(void* arg) {
        loadsave_t* ls = static_cast<loadsave_io_t*>(arg)->ls;
        // The game thread starts on buffer 0, which is empty, and changes to 1 at its first
        // meeting. The reader therefore fills 1 first.
        int b = 1;
        uint64 met = 0;
        for (;;) {
            int r = fill_buffer(ls, b);
            pthread_barrier_wait(&loadsave_barrier);
            met++;
            pthread_mutex_lock(&readdata_mutex);
            // Read after the meeting, because the game thread writes the number just before it
            // arrives. The buffer filled before this meeting is still valid and is kept by
            // set_buffered(false).
            bool stop = readdata_stop_at == met;
            pthread_mutex_unlock(&readdata_mutex);
            // No bytes: the game thread sees the empty buffer and knows this thread has ended.
            if (stop || r < 1) return nullptr;
            b ^= 1;
        }
    }
};

namespace {
// Passed to the I/O thread by address, so it has to outlive set_buffered(). One is enough, as only
// one stream is buffered at a time.
loadsave_io_t io_record;
}

loadsave_t::loadsave_t() : fd(new file_descriptors_t) {}

loadsave_t::~loadsave_t() {
    // The I/O thread uses fd and the buffers, so it has to be joined before either goes away.
    if (buffered) set_buffered(false);
    close();
    delete fd;
    if (last_error != FILE_ERROR_OK) {
        dbg->error("loadsave_t()", "failed %s with error %i", saving ? "saving" : "reading", (int)last_error);
    }
}

void loadsave_t::set_error(const char* who, const char* format, ...) {
    // Only the first error is kept, since later ones usually follow from it. The text is cut to
    // 511 characters.
    if (!error_text.empty()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    error_text = text;
    dbg->warning(who, "%s", text);
}

// ---------------------------------------------------------------- versions

loadsave_t::combined_version loadsave_t::int_version(const char* text, char* pak_extension) {
    auto number = [](const char*& p) {
        uint32 n = 0;
        while (*p >= '0' && *p <= '9') n = n * 10 + (uint32)(*p++ - '0');
        return n;
    };
    // A version of 0 means that the text could not be understood; read_header() rejects the file
    // on it.
    combined_version result = {0, 0};
    if (!text) return result;
    const char* p = text;
    uint32 a = number(p);
    p = strchr(text, '.');
    if (!p || !p[1]) return result;
    p++;
    uint32 b = number(p);
    p = strchr(p, '.');
    if (!p || !p[1]) return result;
    p++;
    uint32 c = number(p);
    // Three numbers are packed into one: "0.120.6" gives 0 * 1000000 + 120 * 1000 + 6 = 120006,
    // and "0.102.2" gives 102002. Version tests elsewhere compare this value.
    uint32 v = a * 1000000u + b * 1000u + c;
    uint8 edition = 0;

    if (v <= 102002) {
        while (*p == '.' || (*p >= '0' && *p <= '9')) p++;
        // Up to 102002 the packing name follows the number directly and the pak name follows that,
        // as in "0.102.2zipmypak". The pak name is taken only for versions above 99007; for older
        // ones it is left empty.
        if (strncmp(p, "bin", 3) == 0 || strncmp(p, "zip", 3) == 0) {
            p += 3;
            if (pak_extension) {
                size_t i = 0;
                if (v > 99007) {
                    // Copying stops at the line break or any other character outside printable
                    // ASCII, and after 63 characters, so pak_extension needs room for 64 bytes.
                    while (i < 63 && (uint8)p[i] >= 0x20 && (uint8)p[i] < 0x80) {
                        pak_extension[i] = p[i];
                        i++;
                    }
                }
                pak_extension[i] = 0;
            }
            result.version = v;
            return result;
        }
        // A bare version number, such as the one write_header() passes in, is valid without a
        // packing name.
        if (*p == 0) {
            if (pak_extension) pak_extension[0] = 0;
            result.version = v;
            return result;
        }
        if (pak_extension) strcpy(pak_extension, "(broken)");
        return result;
    }

    if (*p == '.') {
        p++;
        if (*p >= '0' && *p <= '9') edition = (uint8)number(p);
    }
    if (*p == '-') p++;
    if (pak_extension) {
        size_t i = 0;
        while (i < 63 && (uint8)p[i] >= 0x20 && (uint8)p[i] < 0x80) {
            pak_extension[i] = p[i];
            i++;
        }
        pak_extension[i] = 0;
    }
    // Editions 14 to 17 are treated as version 120006 whatever the three numbers say; the edition
    // itself is kept in QELT_version.
    if (edition >= 14 && edition <= 17) v = 120006;
    result.version = v;
    result.QELT_version = edition;
    return result;
}

// ---------------------------------------------------------------- opening and closing

bool loadsave_t::rd_open(const char* fname) {
    // The object can be reused: an earlier stream is finished first, and then all state left from
    // it is reset before the new file is touched.
    close();
    saving = false;
    last_error = FILE_ERROR_OK;
    version = 0;
    QELT_version = 0;
    // zipped is also the mode for uncompressed files, because gzread passes data without a gzip
    // header through unchanged. Only bzip2 has to be recognised separately.
    mode = zipped;
    error_text.clear();
    pending.clear();
    pending_pos = 0;
    pak_extension[0] = 0;
    fd->io_failed = false;
    fd->at_end = false;
    consumed = 0;
    plain_size = -1;

    fd->fp = dr_fopen(fname, "rb");
    if (!fd->fp) {
        last_error = FILE_ERROR_NOT_EXISTING;
        return false;
    }
    auto fail = [this](file_error_t e) { return fail_open(e); };

    char probe[80];
    // A bzip2 file starts with "BZ". Files shorter than 80 bytes are not tested and go the gzip
    // way. The position is then set back, as the bzip2 readers start from fp's current position.
    if (fread(probe, 1, 80, fd->fp) == 80 && probe[0] == 'B' && probe[1] == 'Z') mode = bzip2;
    fseek(fd->fp, 0, SEEK_SET);

    char line[80] = {};
    if (mode == bzip2 && env_t::num_threads > 1) {
        fd->unpacker = new savegame_unpacker_t(fd->fp, env_t::num_threads);
        fd->bse = BZ_OK;
    } else if (mode == bzip2) {
        fd->bzfp = BZ2_bzReadOpen(&fd->bse, fd->fp, 0, 0, nullptr, 0);
        if (!fd->bzfp || fd->bse != BZ_OK) {
            if (fd->bzfp) BZ2_bzReadClose(&fd->bse, fd->bzfp);
            fd->bzfp = nullptr;
            return fail(FILE_ERROR_BZ_CORRUPT);
        }
    }
    if (mode == bzip2) {
        // The header line is read in small pieces because decompressed bytes cannot be put back:
        // the stream must stand exactly behind the line for the first value. If the eleventh
        // character is a control character, the line is already complete.
        int got = fd->bz_read(&fd->bse, line, 11);
        if (got != 11 || fd->bse != BZ_OK) return fail(FILE_ERROR_BZ_CORRUPT);
        if ((uint8)line[10] >= 0x20) {
            int i = 11;
            while (i < 79 && fd->bse == BZ_OK) {
                char ch;
                // A failed read stores 0xFF, which is not below 0x20 and so does not pass for a
                // line end; the loop then stops on the stream state.
                if (fd->bz_read(&fd->bse, &ch, 1) != 1) ch = (char)0xFF;
                line[i++] = ch;
                if ((uint8)ch < 0x20) break;
            }
            if (fd->bse != BZ_OK) return fail(FILE_ERROR_BZ_CORRUPT);
            consumed = (uint64)i;
        } else {
            consumed = 11;
        }
    } else {
        // zlib opens the file by name itself, so the probing handle is no longer needed.
        fclose(fd->fp);
        fd->fp = nullptr;
        fd->gzfp = dr_gzopen(fname, "rb");
        if (!fd->gzfp) return fail(FILE_ERROR_GZ_CORRUPT);
        if (!gzgets(fd->gzfp, line, 80)) line[0] = 0;
        // consumed counts decompressed bytes, the same measure gztell uses. Its error value -1 is
        // raised to 0.
        consumed = (uint64)std::max<z_off_t>(gztell(fd->gzfp), 0);
    }
    filename = fname;
    return read_header(line);
}

bool loadsave_t::fail_open(file_error_t e) {
    // Closing goes through close(), so whichever handles were already open are released. The
    // reason is left in last_error, and error_text is cleared so that only the code describes a
    // failed opening.
    close();
    last_error = e;
    error_text.clear();
    return false;
}

bool loadsave_t::read_header(const char* line) {
    // Shared by files and memory. The caller has read the first line. A plain header is complete
    // in it, while in XML it holds only the declaration and the root element is read here from the
    // stream.
    auto fail = [this](file_error_t e) { return fail_open(e); };
    saving = false;

    if (strncmp(line, "Jorvalund ", 10) == 0) {
        combined_version cv = int_version(line + 10, pak_extension);
        version = cv.version;
        QELT_version = cv.QELT_version;
        if (version == 0) return fail(FILE_ERROR_NO_VERSION);
    } else if (strncmp(line, "<?xml version=\"1.0\"?>", 21) == 0) {
        mode |= xml;
        char buf[256];
        if (!skip_past('<') || !read_chars(buf, 10) || strcmp(buf, "Jorvalund ") != 0) {
            return fail(FILE_ERROR_NO_VERSION);
        }
        // Skips version=" (9 characters) without checking it; the number then runs up to the
        // closing quote. Further down, 6 characters skip the blank and pak=" in the same way.
        if (!read_chars(buf, 9)) return fail(FILE_ERROR_NO_VERSION);
        int i = 0;
        for (;;) {
            int ch = lsgetc();
            if (ch < 0) return fail(FILE_ERROR_NO_VERSION);
            if (ch == '"' || i >= 255) break;
            buf[i++] = (char)ch;
        }
        buf[i] = 0;
        // No pak name is wanted from this text, since XML keeps it in an attribute of its own.
        combined_version cv = int_version(buf, nullptr);
        version = cv.version;
        QELT_version = cv.QELT_version;
        if (version == 0) return fail(FILE_ERROR_NO_VERSION);
        if (!read_chars(buf, 6)) return fail(FILE_ERROR_NO_VERSION);
        i = 0;
        for (;;) {
            int ch = lsgetc();
            if (ch < 0) return fail(FILE_ERROR_NO_VERSION);
            if (ch == '"' || i >= 63) break;
            pak_extension[i++] = (char)ch;
        }
        pak_extension[i] = 0;
        if (!skip_past('>')) return fail(FILE_ERROR_NO_VERSION);
        if (version > MAX_XML_VERSION) return fail(FILE_ERROR_FUTURE_VERSION);
    } else {
        return fail(FILE_ERROR_NO_VERSION);
    }

    // After a successful opening the pak name is not empty, even if the header had none.
    if (pak_extension[0] == 0) strcpy(pak_extension, "(unknown)");
    return true;
}

bool loadsave_t::wr_open(const char* fname, mode_t m, const char* pak, const char* savegame_version) {
    close();
    mode = m;
    last_error = FILE_ERROR_OK;
    error_text.clear();
    pending.clear();
    pending_pos = 0;
    fd->io_failed = false;
    // A mode outside this list is refused before any file is created.
    if (m != binary && m != xml && m != zipped && m != xml_zipped && m != bzip2 && m != xml_bzip2)
        return false;

    // Written aside and renamed into place by close(), so a failed save keeps the old file.
    tmp_filename = std::string(fname) + "." + std::to_string((long)getpid()) + ".tmp";
    // The packer writes both compressed formats to a plain handle on several threads. With a
    // single thread the libraries are used directly, and plain modes use fp alone.
    if ((is_zipped() || is_bzip2()) && env_t::num_threads > 1) {
        fd->fp = dr_fopen(tmp_filename.c_str(), "wb");
        if (!fd->fp) return false;
        fd->packer = new savegame_packer_t(
            fd->fp, is_zipped() ? savegame_packer_t::gzip : savegame_packer_t::bzip2, env_t::num_threads);
    } else if (is_zipped()) {
        fd->gzfp = dr_gzopen(tmp_filename.c_str(), "wb");
        if (!fd->gzfp) return false;
    } else {
        fd->fp = dr_fopen(tmp_filename.c_str(), "wb");
        if (!fd->fp) return false;
        if (is_bzip2()) {
            // 9 selects the largest block size (900k), 0 no messages, 30 the library's usual work
            // factor.
            fd->bzfp = BZ2_bzWriteOpen(&fd->bse, fd->fp, 9, 0, 30);
            if (!fd->bzfp || fd->bse != BZ_OK) {
                // The 1 abandons the stream: nothing more is written, only memory is released.
                if (fd->bzfp) BZ2_bzWriteClose(&fd->bse, fd->bzfp, 1, nullptr, nullptr);
                fd->bzfp = nullptr;
                fd->bse = BZ_STREAM_END;
                fclose(fd->fp);
                fd->fp = nullptr;
                dr_remove(tmp_filename.c_str());
                return false;
            }
        }
    }
    saving = true;
    filename = fname;
    write_header(pak, savegame_version);
    return true;
}

bool loadsave_t::wr_open_memory(mode_t m, const char* pak, const char* savegame_version) {
    close();
    // Only the uncompressed modes can be kept in memory; store_memory() can compress the finished
    // bytes.
    if (m != binary && m != xml) return false;
    mode = m;
    last_error = FILE_ERROR_OK;
    error_text.clear();
    pending.clear();
    pending_pos = 0;
    memory.clear();
    in_memory = true;
    saving = true;
    filename.clear();
    write_header(pak, savegame_version);
    return true;
}

bool loadsave_t::rd_open_memory(std::string data) {
    close();
    saving = false;
    last_error = FILE_ERROR_OK;
    version = 0;
    QELT_version = 0;
    // read_header() adds the xml flag if the first line asks for it. All bytes lie in pending,
    // where read_unbuffered() takes them; with no file handle behind it, running out simply gives
    // a short read.
    mode = binary;
    error_text.clear();
    pak_extension[0] = 0;
    consumed = 0;
    filename.clear();
    memory.clear();
    in_memory = true;
    pending = std::move(data);
    // The first line as a file's header line is read: at most 79 characters, up to a line break.
    size_t n = 0;
    while (n < 79 && n < pending.size() && pending[n] != '\n') n++;
    // The line break belongs to the header, so reading goes on behind it. n stays at 79 or less,
    // which leaves the last byte of line as its terminating zero.
    if (n < 79 && n < pending.size()) n++;
    char line[80] = {};
    memcpy(line, pending.data(), n);
    pending_pos = n;
    consumed = n;
    return read_header(line);
}

std::string loadsave_t::take_memory() {
    // To be called after close(), which adds the closing XML tag. The bytes are moved out, so a
    // second call does not return them again.
    return std::move(memory);
}

bool loadsave_t::store_memory(const char* fname, const std::string& bytes, bool zipped) {
    // Written under a temporary name and renamed at the end, so fname holds either its earlier
    // content or the complete new one.
    const std::string tmp = std::string(fname) + "." + std::to_string((long)getpid()) + ".tmp";
    bool ok = false;
    if (zipped) {
        gzFile gz = dr_gzopen(tmp.c_str(), "wb");
        if (!gz) return false;
        ok = bytes.empty() || gzwrite(gz, bytes.data(), (unsigned)bytes.size()) == (int)bytes.size();
        // gzclose stands first so that it runs even after a failed write; it also flushes the last
        // bytes, so its result counts. The same goes for fclose below.
        ok = gzclose(gz) == Z_OK && ok;
    } else {
        FILE* f = dr_fopen(tmp.c_str(), "wb");
        if (!f) return false;
        ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        ok = fclose(f) == 0 && ok;
    }
    ok = ok && dr_rename(tmp.c_str(), fname) == 0;
    if (!ok) dr_remove(tmp.c_str());
    return ok;
}

void loadsave_t::write_header(const char* pak, const char* savegame_version) {
    // The last path component without its final character: "/games/mypak/" gives "mypak".
    pak_extension[0] = 0;
    if (pak) {
        size_t len = strlen(pak);
        size_t start = 0;
        // The final character is left out of the search, so a trailing slash does not count as a
        // separator. For "/games/mypak/" (13 characters) start becomes 7, and 6 - 1 = 5 characters
        // are copied.
        for (size_t i = 0; i + 1 < len; i++) {
            if (pak[i] == '/' || pak[i] == ':' || pak[i] == '\\') start = i + 1;
        }
        if (len >= start + 2) {
            // At most 63 characters are taken, and the last of those is dropped.
            size_t n = std::min<size_t>(len - start, 63) - 1;
            memcpy(pak_extension, pak + start, n);
            pak_extension[n] = 0;
        }
    }

    if (!savegame_version) savegame_version = "";
    // The version is taken from the text that goes into the header, so version tests made while
    // saving agree with those made when the file is loaded.
    combined_version cv = int_version(savegame_version, nullptr);
    version = cv.version;
    QELT_version = cv.QELT_version;

    char header[256];
    if (is_xml()) {
        snprintf(header, sizeof(header), "<?xml version=\"1.0\"?>\n<Jorvalund version=\"%s\" pak=\"%s\">\n",
                 savegame_version, pak_extension);
        // The root element is open now, so what follows is indented by one.
        ident = 1;
    } else if (version <= 102002) {
        // int_version() expects "bin" or "zip" at this place for these versions. "zip" serves
        // every mode, because rd_open() finds the packing from the file's own bytes.
        snprintf(header, sizeof(header), "Jorvalund %s%s%s\n", savegame_version, "zip", pak_extension);
    } else {
        snprintf(header, sizeof(header), "Jorvalund %s-%s\n", savegame_version, pak_extension);
    }
    write_text(header);
}

const char* loadsave_t::close() {
    // Ending the buffered mode first writes out what is left and joins the I/O thread. From here
    // on write() goes straight to the handles, and these can be closed without the thread using
    // them.
    if (buffered) set_buffered(false);
    if (in_memory) {
        // The content stays in memory for take_memory(); only the closing tag is added, and not
        // after an error.
        if (is_xml() && saving && !is_error()) write("\n</Jorvalund>\n", 14);
        in_memory = false;
        pending.clear();
        pending_pos = 0;
        close_text = saving ? error_text : std::string();
        return close_text.empty() ? nullptr : close_text.c_str();
    }
    // Nothing is open, for example on a second close, so there is nothing to report.
    if (!fd->fp && !fd->gzfp && !fd->bzfp) return nullptr;
    std::string err;

    // The closing tag is written only while the output can still take it. The packer is asked
    // about first because bse is not kept up to date when a packer does the work.
    if (is_xml() && saving && (fd->packer || (is_bzip2() ? fd->bse == BZ_OK : (fd->fp || fd->gzfp)))) {
        write("\n</Jorvalund>\n", 14);
    }
    if (fd->packer) {
        if (is_bzip2() && fd->packer->get_error().empty()) {
            // The spare byte at the end of every bzip2 save. read_unbuffered() treats a read that
            // reaches the end of the stream as failed, so without it the last value could not be
            // read back.
            char zero = 0;
            fd->packer->write(&zero, 1);
        }
        // finish() has to come before fclose further down, as the packer writes to fp.
        if (!fd->packer->finish()) err = fd->packer->get_error();
        delete fd->packer;
        fd->packer = nullptr;
    }
    if (is_zipped() && fd->gzfp) {
        int state = Z_OK;
        // The error is fetched before gzclose, which releases the message along with the handle.
        // For Z_ERRNO the cause is in errno.
        const char* msg = gzerror(fd->gzfp, &state);
        if (state == Z_ERRNO) {
            err = strerror(errno);
        } else if (state != Z_OK && state != Z_STREAM_END) {
            err = msg ? msg : "zlib error";
        }
        int r = gzclose(fd->gzfp);
        // gzclose writes the last compressed bytes and can fail on its own. When reading, its
        // result does not matter.
        if (saving && err.empty() && r != Z_OK) err = r == Z_ERRNO ? strerror(errno) : "zlib error";
        fd->gzfp = nullptr;
    }
    if (is_bzip2() && fd->fp) {
        // Deleted while fp is still open, because the unpacker reads from it.
        delete fd->unpacker;
        fd->unpacker = nullptr;
        if (fd->bzfp) {
            if (saving) {
                if (fd->bse == BZ_OK) {
                    char zero = 0;
                    BZ2_bzWrite(&fd->bse, fd->bzfp, &zero, 1);
                }
                bool healthy = fd->bse == BZ_OK && !ferror(fd->fp);
                // The library refuses to release a writer whose file shows an error.
                if (!healthy) clearerr(fd->fp);
                int close_state = BZ_OK;
                // A healthy stream is finished properly; after an error the 1 abandons it and only
                // releases the memory.
                BZ2_bzWriteClose(&close_state, fd->bzfp, healthy ? 0 : 1, nullptr, nullptr);
                if (!healthy || close_state != BZ_OK) err = "bzip2 write error";
            } else {
                int close_state;
                BZ2_bzReadClose(&close_state, fd->bzfp);
            }
        }
        fd->bzfp = nullptr;
        fd->bse = BZ_STREAM_END;
    }
    if (fd->fp) {
        if (saving && ferror(fd->fp) && err.empty()) err = strerror(errno ? errno : EIO);
        // A full disk often shows only when the last block is flushed by fclose.
        if (fclose(fd->fp) != 0 && saving && err.empty()) err = strerror(errno);
        fd->fp = nullptr;
    }

    if (saving) {
        if (err.empty() && is_error()) err = error_text;
        // The data is forced to disk before the rename. In the other order a crash could leave the
        // final name pointing at a file whose contents had not arrived.
        if (err.empty() && dr_fsync(tmp_filename.c_str()) != 0) err = strerror(errno);
        if (err.empty() && dr_rename(tmp_filename.c_str(), filename.c_str()) != 0) err = strerror(errno);
        if (!err.empty()) {
            // On any error only the temporary file is removed and an older save under the final
            // name remains. set_error() keeps the failure visible after closing.
            dr_remove(tmp_filename.c_str());
            set_error("loadsave_t::close()", "%s", err.c_str());
        }
    }
    pending.clear();
    pending_pos = 0;
    // The returned pointer refers to this member, so it is valid until the next close() changes
    // it.
    close_text = err;
    return close_text.empty() ? nullptr : close_text.c_str();
}

// ---------------------------------------------------------------- raw transfer

bool loadsave_t::is_eof_slow() {
    // A memory stream being written has nothing to read, so it counts as ended.
    if (in_memory) return saving || pending_pos >= pending.size();
    if (!fd->fp && !fd->gzfp && !fd->bzfp) return true;
    if (buffered) {
        pthread_mutex_lock(&loadsave_mutex);
        uint32 other = curr_buff ^ 1;
        // The end is reached only when both buffers are used up and the source is dry. The I/O
        // thread may have filled the other buffer already, so at_end alone would come too early.
        bool r = buf_pos[curr_buff] >= buf_len[curr_buff] && buf_pos[other] >= buf_len[other] && fd->at_end;
        pthread_mutex_unlock(&loadsave_mutex);
        return r;
    }
    if (pending_pos < pending.size()) return false;
    if (is_bzip2()) return fd->bse != BZ_OK;
    return !fd->gzfp || gzeof(fd->gzfp);
}

size_t loadsave_t::write_unbuffered(const void* buf, size_t len) {
    if (len == 0) return 0;
    // The first matching target takes the bytes: memory, packer, bzip2, gzip, plain file.
    if (in_memory) {
        memory.append(static_cast<const char*>(buf), len);
        return len;
    }
    if (fd->packer) {
        if (fd->packer->write(buf, len)) return len;
        set_error("loadsave_t::write()", "%s", fd->packer->get_error().c_str());
        return 0;
    }
    if (is_bzip2()) {
        if (fd->bse != BZ_OK || !fd->bzfp) return 0;
        BZ2_bzWrite(&fd->bse, fd->bzfp, const_cast<void*>(buf), (int)len);
        if (fd->bse != BZ_OK) set_error("loadsave_t::write()", "bzip2 write error %d", fd->bse);
        return len;
    }
    if (is_zipped()) {
        if (!fd->gzfp) return 0;
        int r = gzwrite(fd->gzfp, buf, (unsigned)len);
        // A short count from gzip or a plain file is not recorded as an error here; close() finds
        // it through gzerror or ferror and then discards the temporary file.
        return r < 0 ? 0 : (size_t)r;
    }
    if (!fd->fp) return 0;
    return fwrite(buf, 1, len, fd->fp);
}

size_t loadsave_t::read_unbuffered(void* buf, size_t len) {
    size_t got = 0;
    // Bytes read ahead in an earlier buffered phase come first in the file, so they are used up
    // before the library is asked. A request may be served from both.
    if (pending_pos < pending.size()) {
        got = std::min(len, pending.size() - pending_pos);
        memcpy(buf, pending.data() + pending_pos, got);
        pending_pos += got;
        if (got == len) {
            consumed += len;
            return len;
        }
    }
    char* dst = static_cast<char*>(buf) + got;
    size_t want = len - got;
    if (is_bzip2()) {
        if (fd->bse == BZ_OK && fd->bz_open()) {
            // The returned count is not needed: the state stays BZ_OK only if all bytes were
            // delivered. Otherwise got keeps just the part taken from pending.
            fd->bz_read(&fd->bse, dst, (int)want);
            // A read that reaches the end of the bzip2 stream counts as failed; every save
            // ends with one spare byte for this.
            if (fd->bse == BZ_OK) got = len;
        }
    } else if (fd->gzfp) {
        int r = gzread(fd->gzfp, dst, (unsigned)want);
        if (r > 0) got += (size_t)r;
    }
    consumed += got;
    return got;
}

bool loadsave_t::holds_at_least(uint64 bytes) {
    // Tells whether that many more bytes follow, so that a size read from a file can be checked
    // before memory is allocated for it. For memory streams the answer is exact.
    if (in_memory) return !saving && !is_error() && pending.size() - pending_pos >= bytes;
    if (saving || is_error() || (!fd->fp && !fd->gzfp)) return false;
    // consumed leaves out the current buffer until it is given back, so the part of it already
    // read is added. With 1000 bytes consumed, 200 read in the buffer and 500 asked for, the file
    // must hold 1700.
    const uint64 position = consumed + (buffered ? buf_pos[curr_buff] : 0);
    const uint64 needed = position + bytes;
    // gzdirect is true when zlib passes the file through without decompressing, so file size and
    // position are in the same measure.
    if (!is_bzip2() && gzdirect(fd->gzfp)) {
        // Read as it is: the file's size tells. The records ask for each list they read, so the
        // size is taken once.
        if (plain_size < 0) {
            FILE* f = dr_fopen(filename.c_str(), "rb");
            if (!f) return false;
            plain_size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
            fclose(f);
            if (plain_size < 0) return false;
        }
        return (uint64)plain_size >= needed;
    }
    // Counting ahead costs a decompression of that much; a map of a few million squares is
    // cheaper to allocate than to prove.
    if (bytes < COUNT_AHEAD_FROM) return true;
    // The file is opened a second time and decompressed from its start, because the running stream
    // cannot go back. Counting stops as soon as needed is reached, and the data itself is thrown
    // away.
    static constexpr int PIECE = 1 << 16;
    std::string scratch(PIECE, 0);
    uint64 got = 0;
    if (is_bzip2()) {
        FILE* f = dr_fopen(filename.c_str(), "rb");
        if (!f) return false;
        int bse = BZ_OK;
        BZFILE* bz = BZ2_bzReadOpen(&bse, f, 0, 0, nullptr, 0);
        while (bz && bse == BZ_OK && got < needed) {
            int n = BZ2_bzRead(&bse, bz, scratch.data(), (int)std::min<uint64>(PIECE, needed - got));
            // The read that meets the end of the stream still delivers n good bytes; after any
            // other state n is ignored.
            if (bse == BZ_OK || bse == BZ_STREAM_END) got += (uint64)std::max(n, 0);
        }
        int close_state;
        if (bz) BZ2_bzReadClose(&close_state, bz);
        fclose(f);
    } else {
        gzFile gz = dr_gzopen(filename.c_str(), "rb");
        if (!gz) return false;
        while (got < needed) {
            int n = gzread(gz, scratch.data(), (unsigned)std::min<uint64>(PIECE, needed - got));
            if (n <= 0) break;
            got += (uint64)n;
        }
        gzclose(gz);
    }
    return got >= needed;
}

size_t loadsave_t::write_slow(const void* buf, size_t len) {
    if (!buffered) return write_unbuffered(buf, len);
    const char* src = static_cast<const char*>(buf);
    size_t done = 0;
    for (;;) {
        // Copies what fits and goes on in the other buffer. A buffer filled exactly to its end is
        // not handed over yet: the next write copies 0 bytes into it and then swaps.
        size_t n = std::min<size_t>(LS_BUF_SIZE - buf_pos[curr_buff], len - done);
        memcpy(ls_buf[curr_buff] + buf_pos[curr_buff], src + done, n);
        buf_pos[curr_buff] += (uint32)n;
        done += n;
        if (done == len) return len;
        // Hand the full buffer to the I/O thread and take the other one.
        pthread_barrier_wait(&loadsave_barrier);
        curr_buff ^= 1;
    }
}

size_t loadsave_t::read_slow(void* buf, size_t len) {
    if (is_error()) return 0;
    if (!buffered) {
        size_t got = read_unbuffered(buf, len);
        if (got < len) set_error("loadsave_t::read", "savegame corrupt, not enough data");
        return got;
    }
    if (len > 0x1FFFFF) dbg->fatal("loadsave_t::read()", "Request for %d too long", (int)len);
    char* dst = static_cast<char*>(buf);
    size_t done = 0;
    for (;;) {
        // At the start both buffers have length 0, so the first read copies nothing and goes
        // straight to the first meeting.
        size_t n = std::min<size_t>(buf_len[curr_buff] - buf_pos[curr_buff], len - done);
        memcpy(dst + done, ls_buf[curr_buff] + buf_pos[curr_buff], n);
        buf_pos[curr_buff] += (uint32)n;
        done += n;
        if (done == len) return len;
        // The reader has ended, and waiting at the barrier would block forever with nobody to
        // meet.
        if (io_thread_done) break;
        // Give the consumed buffer back and take the one the I/O thread has filled.
        game_meetings++;
        // Counted before the meeting: right after it the I/O thread refills this buffer.
        consumed += buf_len[curr_buff];
        pthread_barrier_wait(&loadsave_barrier);
        curr_buff ^= 1;
        if (buf_len[curr_buff] == 0) {
            // The reader found no more data and ends on its own.
            io_thread_done = true;
            break;
        }
    }
    set_error("loadsave_t::read", "savegame corrupt, not enough data");
    // The rest of the buffer counts as used, so no later read picks up bytes from the middle of a
    // broken value.
    buf_len[curr_buff] = buf_pos[curr_buff];
    return done;
}

void loadsave_t::set_buffered(bool enable) {
    if (enable == buffered) return;
    if (enable) {
        // Without a file handle, as for a memory stream, the call does nothing and the stream
        // stays unbuffered.
        if (!fd->fp && !fd->gzfp && !fd->bzfp) return;
        loadsave_t* expected = nullptr;
        if (!buffered_stream.compare_exchange_strong(expected, this)) {
            dbg->warning("loadsave_t::set_buffered()",
                         "another stream is buffered; this one stays unbuffered");
            return;
        }
        buffered = true;
        curr_buff = 0;
        buf_pos[0] = buf_pos[1] = 0;
        buf_len[0] = buf_len[1] = 0;
        io_thread_done = false;
        fd->io_failed = false;
        fd->at_end = false;
        ls_buf[0] = MALLOCN<char>(LS_BUF_SIZE);
        ls_buf[1] = MALLOCN<char>(LS_BUF_SIZE);
        // Two parties: the game thread and the I/O thread. Everything they share is set up before
        // the thread starts.
        pthread_barrier_init(&loadsave_barrier, nullptr, 2);
        pthread_mutex_init(&loadsave_mutex, nullptr);
        pthread_mutex_init(&readdata_mutex, nullptr);
        readdata_stop_at = 0;
        game_meetings = 0;
        io_record.ls = this;
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
        if (pthread_create(&ls_thread, &attr,
                           saving ? loadsave_io_t::save_thread : loadsave_io_t::load_thread,
                           &io_record) != 0) {
            dbg->fatal("loadsave_t::set_buffered()", "cannot start the I/O thread");
        }
        pthread_attr_destroy(&attr);
        return;
    }

    if (saving) {
        // A buffer with bytes takes two meetings: one hands it over, the second ends the thread.
        if (buf_pos[curr_buff] > 0) pthread_barrier_wait(&loadsave_barrier);
        pthread_barrier_wait(&loadsave_barrier);
    } else if (!io_thread_done) {
        pthread_mutex_lock(&readdata_mutex);
        // This thread's next meeting becomes the last. The number is stored before the barrier,
        // and the reader compares it right after, so it leaves without a further wait.
        readdata_stop_at = ++game_meetings;
        pthread_mutex_unlock(&readdata_mutex);
        pthread_barrier_wait(&loadsave_barrier);
    }
    pthread_join(ls_thread, nullptr);
    // Earlier buffers were counted whole when they were given back; of the current one only the
    // part read is added.
    if (!saving) consumed += buf_pos[curr_buff];
    if (!saving && !is_error()) {
        // Keep what was read ahead, so reading on unbuffered continues at the right byte.
        std::string rest;
        // The order follows the file: the rest of the current buffer, then the one read ahead,
        // then leftovers not yet copied into a buffer. If the reader ended by itself there is no
        // buffer read ahead.
        uint32 other = curr_buff ^ 1;
        rest.append(ls_buf[curr_buff] + buf_pos[curr_buff], buf_len[curr_buff] - buf_pos[curr_buff]);
        if (!io_thread_done) rest.append(ls_buf[other] + buf_pos[other], buf_len[other] - buf_pos[other]);
        rest.append(pending, pending_pos);
        pending = std::move(rest);
        pending_pos = 0;
    }
    // The I/O thread only sets a flag. The error is recorded here, after the join, so set_error()
    // runs on the game thread and the flag needs no lock.
    if (fd->io_failed) {
        set_error(saving ? "loadsave_t::write()" : "loadsave_t::read", "%s",
                  saving ? "write error" : "savegame corrupt, not enough data");
    }
    pthread_mutex_destroy(&readdata_mutex);
    pthread_mutex_destroy(&loadsave_mutex);
    pthread_barrier_destroy(&loadsave_barrier);
    free(ls_buf[0]);
    free(ls_buf[1]);
    ls_buf[0] = ls_buf[1] = nullptr;
    buf_pos[0] = buf_pos[1] = 0;
    buf_len[0] = buf_len[1] = 0;
    buffered = false;
    // Given up last, because from this moment another stream may set up the shared barrier,
    // mutexes and thread anew.
    buffered_stream = nullptr;
}

// ---------------------------------------------------------------- text helpers

bool loadsave_t::skip_past(int ch) {
    for (;;) {
        // Search the rest of the current buffer at once; only its end needs the byte-wise read.
        if (buffered && buf_pos[curr_buff] < buf_len[curr_buff]) {
            const char* b = ls_buf[curr_buff];
            const void* q = memchr(b + buf_pos[curr_buff], ch, buf_len[curr_buff] - buf_pos[curr_buff]);
            if (q) {
                buf_pos[curr_buff] = (uint32)(static_cast<const char*>(q) - b) + 1;
                return true;
            }
            // Not found: the buffer is marked as used up, so the next character comes from the
            // following one.
            buf_pos[curr_buff] = buf_len[curr_buff];
        }
        int c = lsgetc();
        if (c < 0) return false;
        if (c == ch) return true;
    }
}

bool loadsave_t::read_chars(char* buf, size_t n) {
    // buf needs room for n + 1 bytes, as a zero is added. If the data ends early the text is
    // terminated after the characters that did arrive, so it can still be shown in an error
    // message.
    if (buffered && buf_pos[curr_buff] + n <= buf_len[curr_buff]) {
        memcpy(buf, ls_buf[curr_buff] + buf_pos[curr_buff], n);
        buf_pos[curr_buff] += (uint32)n;
        buf[n] = 0;
        return true;
    }
    for (size_t i = 0; i < n; i++) {
        int c = lsgetc();
        if (c < 0) {
            buf[i] = 0;
            return false;
        }
        buf[i] = (char)c;
    }
    buf[n] = 0;
    return true;
}

void loadsave_t::write_indent(int width) {
    static const char blanks[] = "                                                                ";
    // Wider indents are written in pieces of 64 blanks; a width of 0 or less writes nothing.
    while (width > 0) {
        int n = width > 64 ? 64 : width;
        write(blanks, (size_t)n);
        width -= n;
    }
}

// ---------------------------------------------------------------- in-place XML readers

// These follow the character-wise readers below step by step; any case they do not take
// (an element across the buffer's end, a malformed one) is left to those, which also
// produce the error messages.

bool loadsave_t::fast_xml_number(sint64& s, const char* name, size_t name_len) {
    // The position moves only through consume_to() at the very end. Returning false at any point
    // therefore leaves the stream unchanged, and the slow reader starts at the same byte.
    const char *p, *end;
    if (!window(p, end)) return false;
    p = past(p, end, '<');
    if (!p || !starts_with(p, end, name, name_len)) return false;
    p = past(p + name_len, end, '>');
    if (!p) return false;
    uint64 value = 0;
    bool negative = false;
    unsigned char c;
    for (;;) {
        if (p == end) return false;
        c = (unsigned char)*p++;
        if (c >= '0' && c <= '9') {
            // The limit leaves room for value * 10 + 9. A larger number sticks at UINT64_MAX and
            // is clamped to the signed range below.
            value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (uint64)(c - '0');
        } else if (c == '-' && value == 0) {
            negative = true;
        } else if (c == '+' && value == 0) {
            negative = false;
        } else {
            break;
        }
    }
    // A blank may stand between the number and the closing tag. Any other character except '<' is
    // left to the slow reader, which reports it.
    if (c == ' ') {
        p = past(p, end, '<');
        if (!p) return false;
    } else if (c != '<') {
        return false;
    }
    if (p == end || *p != '/') return false;
    p++;
    if (!starts_with(p, end, name, name_len)) return false;
    p = past(p + name_len, end, '>');
    if (!p) return false;
    if (negative) {
        // Magnitudes beyond INT64_MAX are not negated but replaced by INT64_MIN, which has no
        // positive counterpart in sint64.
        s = value > (uint64)INT64_MAX ? INT64_MIN : -(sint64)value;
    } else {
        s = value > (uint64)INT64_MAX ? INT64_MAX : (sint64)value;
    }
    consume_to(p);
    return true;
}

bool loadsave_t::fast_xml_bool(bool& i) {
    const char *p, *end;
    if (!window(p, end)) return false;
    p = past(p, end, '<');
    // Nine characters are needed for "bool>" and four of the value. Of "false" these are "fals";
    // the search for '<' then passes over the "e".
    if (!p || !starts_with(p, end, "bool>", 5) || end - p < 9) return false;
    const bool value = memcmp(p + 5, "true", 4) == 0;
    p = past(p + 9, end, '<');
    if (!p || !starts_with(p, end, "/bool>", 6)) return false;
    consume_to(p + 6);
    i = value;
    return true;
}

bool loadsave_t::fast_xml_str(const char*& text, size_t& len, size_t limit) {
    const char *p, *end;
    if (!window(p, end)) return false;
    p = past(p, end, '<');
    if (!p || !starts_with(p, end, "![CDATA[", 8)) return false;
    const char* t = p + 8;
    // The first "]]>" ends the text; it must begin within limit characters.
    const size_t avail = (size_t)(end - t);
    // Three characters are added for the terminator. With a limit of 4, "abcd]]>" takes 7
    // characters and is just accepted, while a longer text goes to the slow reader.
    const char* stop = t + (limit < avail ? std::min(limit + 3, avail) : avail);
    // The search advances by one character after a ']' that does not start the terminator, so in
    // "a]]]>" the first bracket is kept as text.
    for (const char* q = t; (q = static_cast<const char*>(memchr(q, ']', (size_t)(stop - q)))); q++) {
        if (stop - q < 3) return false;
        if (q[1] == ']' && q[2] == '>') {
            // text points into the stream's buffer and is valid only until the next read, so
            // callers copy it at once.
            text = t;
            len = (size_t)(q - t);
            consume_to(q + 3);
            return true;
        }
    }
    return false;
}

bool loadsave_t::fast_xml_tag(const char* name, size_t n) {
    const char *p, *end;
    if (!window(p, end)) return false;
    p = past(p, end, '<');
    if (!p || !starts_with(p, end, name, n)) return false;
    p = past(p + n, end, '>');
    if (!p) return false;
    consume_to(p);
    return true;
}

// ---------------------------------------------------------------- value primitives

void loadsave_t::rdwr_xml_number_slow(sint64& s, const char* name) {
    char tag[256];
    // Names are cut to 255 characters, matching tag and the %.255s below. Two such names, the
    // digits and the brackets stay under the 600 bytes of text.
    size_t name_len = std::min<size_t>(strlen(name), 255);
    if (saving) {
        write_indent(ident);
        char text[600];
        int n = snprintf(text, sizeof(text), "<%.255s>%.0f</%.255s>\n", name, (double)s, name);
        write(text, (size_t)n);
        return;
    }
    const char* who = "loadsave_t::rdwr_xml_number()";
    if (!skip_past('<')) return;
    read_chars(tag, name_len);
    if (strncmp(tag, name, name_len) != 0) {
        set_error(who, "expected \"<%s>\", got \"<%s>\"", name, tag);
        return;
    }
    if (!skip_past('>')) return;
    uint64 value = 0;
    bool negative = false;
    int c = -1;
    for (;;) {
        if (is_eof()) {
            c = -1;
            break;
        }
        c = lsgetc();
        if (c < 0) break;
        if (c >= '0' && c <= '9') {
            // Saturate instead of wrapping, so a huge number keeps its sign.
            value = value > (UINT64_MAX - 9) / 10 ? UINT64_MAX : value * 10 + (uint64)(c - '0');
        } else if (c == '-' && value == 0) {
            negative = true;
        } else if (c == '+' && value == 0) {
            negative = false;
        } else {
            break;
        }
    }
    if (c == ' ') {
        if (!skip_past('<')) return;
    } else if (c != '<') {
        set_error(who, "type %s, found %c in number!", name, (char)c);
        return;
    }
    sint64 result;
    if (negative) {
        result = value > (uint64)INT64_MAX ? INT64_MIN : -(sint64)value;
    } else {
        result = value > (uint64)INT64_MAX ? INT64_MAX : (sint64)value;
    }
    if (lsgetc() != '/') {
        set_error(who, "missing '/' (not closing tag)");
        return;
    }
    read_chars(tag, name_len);
    if (strncmp(tag, name, name_len) != 0) {
        set_error(who, "expected \"</%s>\", got \"</%s>\"", name, tag);
        return;
    }
    if (!skip_past('>')) return;
    // Assigned only after the closing tag has matched, so every earlier return leaves the caller's
    // value as it was.
    s = result;
}

void loadsave_t::rdwr_byte_xml(sint8& c) {
    sint64 v = c;
    rdwr_xml_number(v, "i8");
    c = (sint8)v;
}

void loadsave_t::rdwr_byte_xml(uint8& c) {
    // The byte is stored as a signed number: 200 is written as -56, and the cast back gives 200
    // again.
    sint64 v = (sint8)c;
    rdwr_xml_number(v, "i8");
    c = (uint8)v;
}

// An integer kept in XML as the signed number of its width, so unsigned values beyond the
// signed range round-trip through their two's-complement text.
template <typename T, typename Signed>
void loadsave_t::rdwr_int_xml(T& i, const char* name) {
    // For a uint32 of 4000000000 the text is -294967296; converting that back to uint32 adds 2^32
    // and restores the value.
    sint64 v = (Signed)i;
    rdwr_xml_number(v, name);
    i = (T)v;
}

// The template's body is in this source file, so the four type pairs are instantiated here for
// callers elsewhere to link against.
template void loadsave_t::rdwr_int_xml<sint16, sint16>(sint16&, const char*);
template void loadsave_t::rdwr_int_xml<uint16, sint16>(uint16&, const char*);
template void loadsave_t::rdwr_int_xml<sint32, sint32>(sint32&, const char*);
template void loadsave_t::rdwr_int_xml<uint32, sint32>(uint32&, const char*);

void loadsave_t::rdwr_bool_xml(bool& i) {
    if (saving) {
        // Indentation stops growing at 64 blanks, however deep the nesting.
        write_indent(std::min(ident, 64));
        write_text(i ? "<bool>true</bool>\n" : "<bool>false</bool>\n");
        return;
    }
    if (fast_xml_bool(i)) return;
    const char* who = "loadsave_t::rdwr_bool()";
    char buf[8];
    if (!skip_past('<')) return;
    read_chars(buf, 5);
    if (strcmp(buf, "bool>") != 0) {
        set_error(who, "expected \"<bool>\", got \"<%s\"", buf);
        return;
    }
    if (!read_chars(buf, 4)) return;
    // Only four characters are read: "true", or "fals" with the rest skipped by the next search.
    // Anything but "true" counts as false.
    bool value = strcmp(buf, "true") == 0;
    if (!skip_past('<')) return;
    read_chars(buf, 6);
    if (strcmp(buf, "/bool>") != 0) {
        set_error(who, "expected \"</bool>\", got \"<%s\"", buf);
        return;
    }
    i = value;
}

void loadsave_t::rdwr_double(double& dbl) {
    if (!is_xml()) {
        uint64 bits;
        // The bits are carried as an integer, so a binary double takes the same path as a uint64
        // and returns bit for bit.
        memcpy(&bits, &dbl, 8);
        rdwr_bin(bits);
        if (!saving) memcpy(&dbl, &bits, 8);
        return;
    }
    // XML keeps thousandths as an integer: 1.2346 becomes 1234.6 + 0.5, is cut to 1235 and reads
    // back as about 1.235.
    sint64 v = saving ? double_to_sint64(dbl * 1000.0 + 0.5) : 0;
    bool had_error = is_error();
    rdwr_xml_number(v, "d1000");
    // Also done after saving, so the running game continues with the same rounded value that a
    // load would give. When reading, a new error leaves dbl alone.
    if (saving || is_error() == had_error) dbl = ((double)v + 0.000001) / 1000.0;
}

bool loadsave_t::read_xml_str(std::string& out, size_t limit, size_t reported_limit) {
    const char* who = "loadsave_t::rdwr_str()";
    char head[8];
    out.clear();
    if (!skip_past('<')) return false;
    if (!read_chars(head, 7)) return false;
    // The '[' is fetched only if the first seven characters match. For the "string>" form the next
    // character already belongs to the text and must not be taken.
    if (strncmp(head, "![CDATA", 7) == 0 && lsgetc() == '[') {
        for (;;) {
            int c = lsgetc();
            if (c < 0) return false;
            out.push_back((char)c);
            size_t n = out.size();
            if (n >= 3 && out.compare(n - 3, 3, "]]>") == 0) {
                out.resize(n - 3);
                return true;
            }
            // The terminator is collected along with the text, hence the 3 on top. Too long a text
            // is an error in this form.
            if (n >= limit + 3) {
                set_error(who, "string too long (exceeded %i characters)", (int)reported_limit);
                return false;
            }
        }
    }
    if (strncmp(head, "string>", 7) == 0) {
        for (;;) {
            int c = lsgetc();
            if (c < 0) return false;
            out.push_back((char)c);
            size_t n = out.size();
            if (n >= 9 && out.compare(n - 9, 9, "</string>") == 0) {
                out.resize(n - 9);
                return true;
            }
            if (n >= limit + 9) {
                // In the "string>" form a long text is cut to limit instead, and the input is
                // skipped past the next '>'.
                out.resize(limit);
                return skip_past('>');
            }
        }
    }
    set_error(who, "expected str \"<![CDATA[\", got \"%s\"", head);
    return false;
}

void loadsave_t::rdwr_str(const char*& s) {
    if (saving) {
        size_t len = s ? strlen(s) : 0;
        if (is_xml()) {
            write_indent(std::min(ident, 64));
            write_text("<![CDATA[");
            if (len) write(s, len);
            write_text("]]>\n");
        } else {
            // The binary length is a 16-bit signed number, so longer texts are cut to 32767 bytes.
            // Null is written like an empty text.
            sint16 l = (sint16)std::min<size_t>(len, 32767);
            rdwr_bin(l);
            if (l > 0) write(s, (size_t)l);
        }
        return;
    }
    char* text = nullptr;
    if (is_xml()) {
        const char* in_place = nullptr;
        size_t n = 0;
        std::string t;
        if (!fast_xml_str(in_place, n, 4095)) {
            if (!read_xml_str(t, 4095, 4096)) return;
            in_place = t.data();
            n = t.size();
        }
        if (n) {
            text = MALLOCN<char>(n + 1);
            // Copied before anything else is read, as in_place may point into the stream's buffer.
            memcpy(text, in_place, n);
            text[n] = 0;
        }
    } else {
        sint16 l = 0;
        if (rdwr_bin(l) == 2 && l > 0) {
            text = MALLOCN<char>((size_t)l + 1);
            size_t got = read(text, (size_t)l);
            // Terminated after the bytes that arrived, so a short read still gives a valid string.
            text[got] = 0;
        }
    }
    // s must be null or memory that free() accepts, as the old text is released here. The new one
    // belongs to the caller, and an empty text gives null.
    free(const_cast<char*>(s));
    s = text;
}

void loadsave_t::rdwr_str(char* s, size_t size) {
    if (saving) {
        const char* text = s;
        rdwr_str(text);
        return;
    }
    if (size == 0) {
        set_error("loadsave_t::rdwr_str()", "string longer (%i) than allowed size (%i)", 0, 0);
        return;
    }
    if (is_xml()) {
        const char* in_place;
        size_t n;
        // One byte of the array is reserved for the terminating zero, hence size - 1.
        if (fast_xml_str(in_place, n, size - 1)) {
            memcpy(s, in_place, n);
            s[n] = 0;
            return;
        }
        std::string t;
        if (read_xml_str(t, size - 1, size)) memcpy(s, t.c_str(), t.size() + 1);
        return;
    }
    uint16 n = 0;
    if (rdwr_bin(n) != 2) {
        s[0] = 0;
        return;
    }
    // Equal is too long as well, because the zero needs a byte: 10 characters do not fit a size of
    // 10.
    if (n >= size) {
        set_error("loadsave_t::rdwr_str()", "string longer (%i) than allowed size (%i)", (int)n, (int)size);
        s[0] = 0;
        return;
    }
    size_t got = read(s, n);
    s[got] = 0;
}

void loadsave_t::rdwr_str(plainstring& s) {
    if (saving) {
        const char* text = s.c_str();
        rdwr_str(text);
        return;
    }
    const char* text = nullptr;
    rdwr_str(text);
    // An empty text arrives as null from the pointer version, so it is turned back into "". The
    // temporary copy is freed afterwards.
    s = text ? text : "";
    free(const_cast<char*>(text));
}

void loadsave_t::wr_obj_id(sint16 id) {
    if (!saving) dbg->fatal("loadsave_t::wr_obj_id()", "must be only called during saving!");
    if (is_xml()) {
        sint64 v = id;
        rdwr_xml_number(v, "id");
    } else {
        // One byte in binary files, so -1 is written as 255.
        uint8 b = (uint8)id;
        write(&b, 1);
    }
}

sint16 loadsave_t::rd_obj_id_slow() {
    if (saving) dbg->fatal("loadsave_t::rd_obj_id()", "must be only called during reading!");
    // -1 is what the caller gets if the number cannot be read.
    sint64 v = -1;
    rdwr_xml_number(v, "id");
    return (sint16)v;
}

void loadsave_t::wr_obj_id(const char* id_text) {
    if (!saving) return;
    if (is_xml()) {
        write_text("<id=\"");
        write_text(id_text);
        write_text("\">\n");
    } else {
        write_text(id_text);
        lsputc('\n');
    }
}

void loadsave_t::rd_obj_id(char* id_buf, int size) {
    if (saving || size < 1) return;
    if (!is_xml()) {
        int i = 0;
        while (i < size - 1) {
            int c = lsgetc();
            if (c == '\n') break;
            // Past the end of the data the buffer is filled with 0xFF; i still grows, so the loop
            // ends.
            id_buf[i++] = (char)(c < 0 ? 0xFF : c);
        }
        id_buf[i] = 0;
        return;
    }
    const char* who = "loadsave_t::rd_obj_id()";
    id_buf[0] = 0;
    char head[8];
    if (!skip_past('<')) return;
    read_chars(head, 4);
    if (strcmp(head, "id=\"") != 0) {
        set_error(who, "expected id str \"<id=\"\", got \"%s\"", head);
        return;
    }
    int i = 0;
    for (;;) {
        int c = lsgetc();
        if (c < 0) {
            id_buf[i] = 0;
            return;
        }
        if (c == '"') break;
        // Characters beyond size - 1 are read but dropped, so the stream still reaches the closing
        // quote.
        if (i < size - 1) id_buf[i++] = (char)c;
    }
    id_buf[i] = 0;
    if (lsgetc() != '>') set_error(who, "id tag not properly closed!");
}

void loadsave_t::start_tag_xml(const char* tag) {
    if (saving) {
        write_indent(std::min(ident, 64));
        lsputc('<');
        write_text(tag);
        write_text(">\n");
        // Raised after the start tag is written, so the content is indented one further;
        // end_tag_xml() lowers it before writing, which puts both tags in the same column.
        ident++;
        return;
    }
    char buf[256];
    size_t n = std::min<size_t>(strlen(tag), 255);
    if (fast_xml_tag(tag, n)) return;
    if (!skip_past('<')) return;
    read_chars(buf, n);
    if (strncmp(buf, tag, n) != 0) {
        set_error("loadsave_t::start_tag()", "expected \"%s\", got \"%s\"", tag, buf);
        return;
    }
    // Whatever else stands in the tag is skipped up to its end.
    skip_past('>');
}

void loadsave_t::end_tag_xml(const char* tag) {
    if (saving) {
        if (ident > 0) ident--;
        write_indent(std::min(ident, 64));
        write_text("</");
        write_text(tag);
        write_text(">\n");
        return;
    }
    char name[256];
    name[0] = '/';
    size_t n = strnlen(tag, 253);
    memcpy(name + 1, tag, n);
    // n now counts the slash too: for "koord" the name becomes "/koord" and n goes from 5 to 6. At
    // most 253 characters are taken, so slash and zero fit in the array.
    name[++n] = 0;
    if (fast_xml_tag(name, n)) return;
    char buf[256];
    if (!skip_past('<')) return;
    read_chars(buf, n);
    if (strcmp(buf, name) != 0) {
        set_error("loadsave_t::start_tag()", "expected \"%s\", got \"%s\"", name, buf);
        return;
    }
    skip_past('>');
}
