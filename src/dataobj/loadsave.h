// The savegame stream: every persistent object writes and reads itself through one of these,
// binary or XML, plain, zlib or bzip2. The binary primitives are inline and, when buffered, cost one copy.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>

#include "jortypes.h"
#include "utils/plainstring.h"

struct file_descriptors_t;

class loadsave_t {
public:
    // Bit 2 marks XML, bit 4 zlib, bit 8 bzip2.
    enum mode_t {
        binary = 0,
        text = 1, // no longer supported
        xml = 2,
        zipped = 4,
        xml_zipped = 6,
        bzip2 = 8,
        xml_bzip2 = 10
    };

    enum file_error_t {
        FILE_ERROR_OK = 0,
        FILE_ERROR_NOT_EXISTING = 1,
        FILE_ERROR_BZ_CORRUPT = 2,
        FILE_ERROR_GZ_CORRUPT = 3,
        FILE_ERROR_NO_VERSION = 4,
        FILE_ERROR_FUTURE_VERSION = 5
    };

    struct combined_version {
        uint32 version;
        uint8 QELT_version;
    };

    // Size of each of the two buffers of the buffered mode.
    static constexpr uint32 LS_BUF_SIZE = 0x100000;
    // The highest version read from XML files.
    static constexpr uint32 MAX_XML_VERSION = 120008;

    // The modes in which the game saves and autosaves.
    static mode_t save_mode;
    static mode_t autosave_mode;

    loadsave_t();
    // Ends buffered mode and closes the file as close() does.
    ~loadsave_t();
    loadsave_t(const loadsave_t&) = delete;
    loadsave_t& operator=(const loadsave_t&) = delete;

    // Opens a file for reading, detects its mode and reads its header; false with
    // get_last_error() set on failure.
    bool rd_open(const char* filename);
    // Creates a file in the given mode and writes the header. The data goes to a temporary
    // file in the same folder, which close() renames over filename only after a complete write.
    // pak_extension is the pak folder name with its trailing separator ("mypak/").
    bool wr_open(const char* filename, mode_t mode, const char* pak_extension, const char* savegame_version);
    // A stream in memory, in binary or XML form (compression is refused), with the header a
    // file of that mode starts with; after close() take_memory() gives its bytes, which are
    // what an uncompressed file of the stream holds.
    bool wr_open_memory(mode_t mode, const char* pak_extension, const char* savegame_version);
    // Reads the bytes a memory stream (or an uncompressed file) holds, header first, as rd_open.
    bool rd_open_memory(std::string data);
    std::string take_memory();
    // Writes bytes to filename, zlib-compressed when zipped, through a temporary file renamed
    // into place; not synced to the disk, so only for files that are scratch. False on failure.
    static bool store_memory(const char* filename, const std::string& bytes, bool zipped);
    // Finishes and closes the file; null, or the text of the error that spoilt the file.
    // A save that failed leaves any previous file under that name untouched.
    const char* close();

    // Parses a version text "a.b.c[.edition][-pak]" (or an old "a.b.czippak");
    // pak_extension (64 chars) receives the pak name when not null.
    static combined_version int_version(const char* version_text, char* pak_extension);

    file_error_t get_last_error() const { return last_error; }
    // True once reading or writing went wrong (corrupt or truncated data, write failure);
    // it stays set until the next open, and reads return no data meanwhile.
    bool is_error() const { return !error_text.empty(); }
    // The message of the first error, or null.
    const char* get_error() const { return error_text.empty() ? nullptr : error_text.c_str(); }

    static void set_savemode(mode_t m) { save_mode = m; }
    static void set_autosavemode(mode_t m) { autosave_mode = m; }

    // True when no further data can be read.
    bool is_eof() {
        if (buffered && buf_pos[curr_buff] < buf_len[curr_buff]) return false;
        return is_eof_slow();
    }

    // True when at least bytes more bytes follow the read position (while loading). Plain files
    // compare with their size; compressed ones, from COUNT_AHEAD_FROM bytes on (below it is always
    // true), are decompressed ahead by a second reader of the file in constant memory. Nothing is consumed.
    bool holds_at_least(uint64 bytes);
    static constexpr uint64 COUNT_AHEAD_FROM = 1u << 22;

    // Two 1 MiB buffers and an I/O thread that compresses or decompresses one buffer while
    // the caller works on the other. Only one stream can be buffered at a time.
    void set_buffered(bool enable);
    uint32 get_buf_pos(int buf) const { return buf_pos[buf]; }

    bool is_loading() const { return !saving; }
    bool is_saving() const { return saving; }
    bool is_zipped() const { return mode & zipped; }
    bool is_bzip2() const { return mode & bzip2; }
    bool is_xml() const { return mode & xml; }
    int get_mode() const { return mode; }

    const char* get_pak_extension() const { return pak_extension; }
    uint8 get_QELT_version() const { return QELT_version; }
    uint32 get_version_int() const { return version; }
    bool is_version_atleast(uint32 major, uint32 minor) const { return version >= major * 1000 + minor; }
    bool is_version_less(uint32 major, uint32 minor) const { return version < major * 1000 + minor; }
    bool is_version_equal(uint32 major, uint32 minor) const { return version == major * 1000 + minor; }

    // The binary forms are inline: a square's records make a dozen of these calls each.
    void rdwr_byte(sint8& c) {
        if (mode & xml)
            rdwr_byte_xml(c);
        else if (rdwr_bin(c) != 1 && !saving)
            c = -1;
    }
    void rdwr_byte(uint8& c) {
        if (mode & xml)
            rdwr_byte_xml(c);
        else if (rdwr_bin(c) != 1 && !saving)
            c = 255;
    }
    void rdwr_short(sint16& i) {
        if (mode & xml)
            rdwr_int_xml<sint16, sint16>(i, "i16");
        else
            rdwr_bin(i);
    }
    void rdwr_short(uint16& i) {
        if (mode & xml)
            rdwr_int_xml<uint16, sint16>(i, "i16");
        else
            rdwr_bin(i);
    }
    void rdwr_long(sint32& i) {
        if (mode & xml)
            rdwr_int_xml<sint32, sint32>(i, "i32");
        else
            rdwr_bin(i);
    }
    void rdwr_long(uint32& i) {
        if (mode & xml)
            rdwr_int_xml<uint32, sint32>(i, "i32");
        else
            rdwr_bin(i);
    }
    void rdwr_longlong(sint64& i) {
        if (mode & xml)
            rdwr_xml_number(i, "i64");
        else
            rdwr_bin(i);
    }
    void rdwr_bool(bool& i) {
        if (mode & xml) return rdwr_bool_xml(i);
        char ch = i ? '1' : '0';
        if (saving)
            write(&ch, 1);
        else
            i = read(&ch, 1) == 1 && ch == '1';
    }
    // XML keeps three decimals, also in the variable written from.
    void rdwr_double(double& dbl);

    // Reading frees the old text with free() and stores a malloc'ed copy, or null when empty.
    void rdwr_str(const char*& s);
    // Reading copies the text into the buffer (a longer text is an error).
    void rdwr_str(char* s, size_t size);
    // Reading gives an empty text, never null, when the file holds none.
    void rdwr_str(plainstring& s);

    // Binary loading: the next n unread bytes of the current buffer, or null when they do not lie
    // whole there (XML, saving, unbuffered, a buffer's end, after an error). The hot records read
    // their fixed fields from here at once and consume them with skip(); on null they read value by value.
    const uint8* peek(size_t n) const {
        if (saving || (mode & xml) || !buffered || buf_pos[curr_buff] + n > buf_len[curr_buff] ||
            !error_text.empty())
            return nullptr;
        return reinterpret_cast<const uint8*>(ls_buf[curr_buff]) + buf_pos[curr_buff];
    }
    // Consumes n bytes that peek(n) gave.
    void skip(size_t n) { buf_pos[curr_buff] += (uint32)n; }

    // The type id of a pak or map object; only while saving.
    void wr_obj_id(sint16 id);
    // Only while loading.
    sint16 rd_obj_id() {
        if (saving || (mode & xml)) return rd_obj_id_slow();
        uint8 b;
        if (read(&b, 1) != 1) return -1;
        return (sint8)b;
    }
    // Marker texts of old layouts; writing while loading and reading while saving do nothing.
    void wr_obj_id(const char* id_text);
    void rd_obj_id(char* id_buf, int size);

    // Records the first error and logs it; later errors are dropped. Records whose content is
    // out of range call it too, so that the load fails and nothing further is read.
    void set_error(const char* who, const char* format, ...) JOR_PRINTF(3, 4);

    // XML elements around a group of fields; nothing in binary modes.
    void start_tag(const char* tag) {
        if (mode & xml) start_tag_xml(tag);
    }
    void end_tag(const char* tag) {
        if (mode & xml) end_tag_xml(tag);
    }

private:
    friend struct loadsave_io_t;

    // Raw transfer through the buffers or straight to the compression layer.
    size_t write(const void* buf, size_t len) {
        if (buffered && buf_pos[curr_buff] + len <= LS_BUF_SIZE) {
            memcpy(ls_buf[curr_buff] + buf_pos[curr_buff], buf, len);
            buf_pos[curr_buff] += (uint32)len;
            return len;
        }
        return write_slow(buf, len);
    }
    size_t read(void* buf, size_t len) {
        if (buffered && buf_pos[curr_buff] + len <= buf_len[curr_buff]) {
            memcpy(buf, ls_buf[curr_buff] + buf_pos[curr_buff], len);
            buf_pos[curr_buff] += (uint32)len;
            return len;
        }
        return read_slow(buf, len);
    }
    bool is_eof_slow();
    // Parses the header from its first line (the rest of an XML header is read from the stream).
    bool read_header(const char* line);
    // Closes and records the error of a failed opening.
    bool fail_open(file_error_t e);
    void write_header(const char* pak_extension, const char* savegame_version);
    size_t write_slow(const void* buf, size_t len);
    size_t read_slow(void* buf, size_t len);
    size_t write_unbuffered(const void* buf, size_t len);
    size_t read_unbuffered(void* buf, size_t len);

    // Binary little-endian form of an integer; a short read keeps the bytes that came.
    template <typename T>
    size_t rdwr_bin(T& v) {
        if constexpr (std::endian::native == std::endian::little) {
            return saving ? write(&v, sizeof(T)) : read(&v, sizeof(T));
        } else {
            uint8 b[sizeof(T)];
            uint64 u = 0;
            memcpy(&u, &v, sizeof(T));
            for (size_t i = 0; i < sizeof(T); i++) b[i] = (uint8)(u >> (8 * i));
            if (saving) return write(b, sizeof(T));
            size_t got = read(b, sizeof(T));
            u = 0;
            for (size_t i = 0; i < sizeof(T); i++) u |= (uint64)b[i] << (8 * i);
            memcpy(&v, &u, sizeof(T));
            return got;
        }
    }

    // The common XML form of every number; name has at most 255 characters. Inline, so the
    // length of a literal name is known at compile time.
    void rdwr_xml_number(sint64& s, const char* name) {
        const size_t name_len = strlen(name);
        if (!saving && fast_xml_number(s, name, name_len < 255 ? name_len : 255)) return;
        rdwr_xml_number_slow(s, name);
    }
    // Writing, and reading character by character.
    void rdwr_xml_number_slow(sint64& s, const char* name);
    // XML body of the 16- and 32-bit integer primitives.
    template <typename T, typename Signed>
    void rdwr_int_xml(T& i, const char* name);
    void rdwr_byte_xml(sint8& c);
    void rdwr_byte_xml(uint8& c);
    void rdwr_bool_xml(bool& i);
    // XML reading, and the misuse check while saving.
    sint16 rd_obj_id_slow();
    void start_tag_xml(const char* tag);
    void end_tag_xml(const char* tag);
    void lsputc(int c) {
        char ch = (char)c;
        write(&ch, 1);
    }
    // One character, or -1 when none can be read.
    int lsgetc() {
        unsigned char c;
        return read(&c, 1) == 1 ? c : -1;
    }
    // Skips up to and including the next character ch; false at the end of the data.
    bool skip_past(int ch);
    void write_indent(int width);
    // Reads the text of a string in its XML forms (at most limit characters); false on error.
    bool read_xml_str(std::string& out, size_t limit, size_t reported_limit);
    // Reads n characters into buf (terminated); false at the end of the data.
    bool read_chars(char* buf, size_t n);

    // The XML readers first try to parse a whole element in place from the unread part of the
    // current buffer. Each returns false, having consumed nothing, when the element is not
    // complete there or is malformed; the character-wise reader then takes it from the start.
    // The unread bytes of the current buffer; false when unbuffered, used up or after an error.
    bool window(const char*& begin, const char*& end) const {
        if (!buffered || !error_text.empty() || buf_pos[curr_buff] >= buf_len[curr_buff]) return false;
        begin = ls_buf[curr_buff] + buf_pos[curr_buff];
        end = ls_buf[curr_buff] + buf_len[curr_buff];
        return true;
    }
    void consume_to(const char* p) { buf_pos[curr_buff] = (uint32)(p - ls_buf[curr_buff]); }
    bool fast_xml_number(sint64& s, const char* name, size_t name_len);
    bool fast_xml_bool(bool& value);
    // A CDATA text of at most limit characters; text points into the buffer.
    bool fast_xml_str(const char*& text, size_t& len, size_t limit);
    // '<', the n characters of name, anything, '>'.
    bool fast_xml_tag(const char* name, size_t n);
    void write_text(const char* s) { write(s, strlen(s)); }

    file_error_t last_error = FILE_ERROR_OK;
    int mode = binary;
    bool saving = false;

    bool buffered = false;
    uint32 curr_buff = 0;
    uint32 buf_pos[2] = {0, 0};
    uint32 buf_len[2] = {0, 0};
    char* ls_buf[2] = {nullptr, nullptr};
    // Set when the reader thread has ended on its own (no more data).
    bool io_thread_done = false;
    // Bytes of the data consumed while loading, up to the current buffer when buffered.
    uint64 consumed = 0;
    // The size of a file read as it is, once holds_at_least() has asked for it; -1 before.
    long plain_size = -1;

    uint32 version = 0;
    uint8 QELT_version = 0;
    int ident = 0;
    char pak_extension[64] = {};
    std::string filename;
    // The file really written while saving; renamed to filename by close().
    std::string tmp_filename;
    std::string error_text;
    std::string close_text;
    // Bytes read ahead by the buffered mode and not yet consumed when it ended.
    std::string pending;
    size_t pending_pos = 0;
    // A memory stream: written into memory, read from pending.
    bool in_memory = false;
    std::string memory;
    file_descriptors_t* fd;
};
