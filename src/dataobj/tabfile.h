// Reader of tab files: blocks of key=value lines ended by a line beginning with '-', with
// ranges and lists in keys and integer expressions in values expanded while reading.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "dataobj/koord.h"
#include "display/scr_coord.h"
#include "jortypes.h"

typedef uint16 PIXVAL;

class tabfileobj_t;

class tabfile_t {
public:
    tabfile_t() = default;
    ~tabfile_t() { close(); }
    tabfile_t(const tabfile_t&) = delete;
    tabfile_t& operator=(const tabfile_t&) = delete;

    // Closes a file still open and opens filename for reading; false when it cannot be opened.
    bool open(const char* filename);
    void close();

    // Clears objinfo and fills it with the next object of the file; every stored pair is
    // copied to copy_file ("key=value") when given. False when the file ended before any key.
    bool read(tabfileobj_t& objinfo, FILE* copy_file = nullptr);

private:
    // Lower-cases the key, drops trailing blanks and blanks inside brackets.
    static void format_key(std::string& key);
    // Brackets every operation of the expression (from its '<') so that it evaluates left to right;
    // linear in the length. False on an operand bracket without partner.
    static bool add_operator_brackets(std::string& expr);
    // Evaluates a fully bracketed expression; false on a division by zero.
    static bool calculate_internal(const std::string& expr, const int* params, int nparams, sint32& result);
    // The expression without blanks and bracketed into t; false (logged) on mismatched brackets.
    static bool prepare_expression(const std::string& expr, std::string& t);
    // A part of a key or value: its first and one-past-last character.
    struct span_t {
        size_t start, end;
    };
    // The key's parameters (the text inside their brackets) and the value's expressions
    // (from '<' up to, not including, '>'), left to right, at most 10 of each.
    static void find_parameter_expansion(const std::string& key, const std::string& value,
                                         std::vector<span_t>& params, std::vector<span_t>& exprs);
    // The next non-comment line without its line end; false at the end of the file.
    bool read_line(char* buffer, int size);

    FILE* file = nullptr;
    // What the lines read since open expanded into, bounded so that hostile files stay cheap.
    uint64 expanded_pairs = 0;
    uint64 expanded_bytes = 0;
    bool expansion_limit_logged = false;
};

// One object of a tab file: lower-case keys to text values; every getter marks the key as used.
class tabfileobj_t {
public:
    struct obj_info_t {
        bool retrieved;
        std::string str;
    };

    // The value, or an empty text when the key is missing.
    const char* get(const char* key);
    const char* get_string(const char* key, const char* def);
    // C integer with automatic base (0x.. hexadecimal, leading 0 octal); def when missing.
    int get_int(const char* key, int def);
    // Floating-point text rounded half up toward zero; def when missing.
    sint64 get_int64(const char* key, sint64 def);
    // "x,y" as two decimal numbers; def when missing or without a comma. The result is one
    // shared static value, valid until the next call.
    const koord& get_koord(const char* key, koord def);
    // "w,h" the same way, also through one shared static value.
    const scr_size& get_scr_size(const char* key, scr_size def);
    // "#RRGGBB" as a display colour (its 0xRRGGBB into *color_rgb), else a special-colour
    // index; def when missing (color_rgb untouched then).
    PIXVAL get_color(const char* key, PIXVAL def, uint32* color_rgb = nullptr);
    // Comma-separated integers in a new[] array; element 0 holds their count.
    int* get_ints(const char* key);
    // The same for 64-bit values, each read like get_int64.
    sint64* get_sint64s(const char* key);

    // Stores copies of both unless the key is present already; false then.
    bool put(const char* key, const char* value);
    void clear() { objinfo.clear(); }
    // Warns about every entry no getter asked for, except values that begin with one of
    // exclude_start_chars (an empty value counts as such when a text is given); marks them all used.
    void unused(const char* exclude_start_chars);

private:
    obj_info_t* find(const char* key);

    std::map<std::string, obj_info_t, std::less<>> objinfo;
};

// The text as a floating-point number, plus 0.5, truncated toward zero.
sint64 atosint64(const char* text);
