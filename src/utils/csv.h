// Comma-separated text built and parsed in memory (server list, packed network fields).
// Fields with commas, quotes, line breaks or outer spaces are quoted; quotes are doubled.
#pragma once

#include <cstddef>

#include "utils/cbuffer.h"

class CSV_t {
public:
    // Negative results of reading.
    enum {
        END_OF_LINE = -1, // at a newline or carriage return
        END_OF_DATA = -2,
        BEYOND_DATA = -5, // the read position lies past the text
        MALFORMED = -9
    };

    CSV_t();
    // Parses text and keeps it in normal form; parsing stops at the first malformed field.
    explicit CSV_t(const char* text);

    // Appends a field to the current line (with a separating comma when needed).
    void add_field(const char* text);
    void add_field(int value);
    // Ends the current line.
    void new_line();

    // Appends the field at the read position to field and moves past it; returns the
    // characters consumed or a negative result. At a line end it stays: call next_line.
    int get_next_field(cbuffer_t& field);
    // Skips the rest of the current line and its line end; false at the end of the data,
    // on a malformed field, or when the read position lies past the text.
    bool next_line();

    // Moves the read position back to the start.
    void reset() { offset = 0; }
    const char* get_str() const { return contents.get_str(); }
    int get_lines() const { return lines; }

    // Appends text to out, quoted when needed; returns the characters appended (none for "").
    static int encode(const char* text, cbuffer_t& out);
    // Appends the value of the field at start to out; returns the characters consumed or a
    // negative result. Never reads past the terminator of start.
    static int decode(const char* start, cbuffer_t& out);

private:
    cbuffer_t contents;
    int lines;
    size_t offset;
    bool first_field;
};
