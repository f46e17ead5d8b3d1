// Growable text buffer for composed texts, with printf-style and positional ("%1$s")
// formatting. Growth doubles the array; positional formatting and check_format_strings
// use process-wide scratch arrays and are for the main thread only.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "jortypes.h"

class cbuffer_t {
public:
    cbuffer_t();
    ~cbuffer_t();
    cbuffer_t(const cbuffer_t& other);
    cbuffer_t& operator=(const cbuffer_t& other);

    // Empties the text and keeps the array.
    void clear();
    unsigned int len() const { return size; }
    // Bytes allocated, terminator included.
    unsigned int get_capacity() const { return capacity; }
    const char* get_str() const { return buf; }
    operator const char*() const { return buf; }

    void append(const char* text);
    // Appends at most maxchars bytes of text.
    void append(const char* text, size_t maxchars);
    // Appends value as a grouped number with the given count of decimals.
    void append(double value, int decimals);
    // Appends value (in currency units) as a money text with the currency sign.
    void append_money(double value);

    // Makes room for min_free_space more bytes (doubling, or exactly enough when more).
    void extend(unsigned int min_free_space);

    // Appends formatted text. A format holding "%1$" is formatted positionally.
    void printf(const char* format, ...) JOR_PRINTF(2, 3);
    void vprintf(const char* format, va_list args) JOR_PRINTF(2, 0);

    // True when translated may replace master: same conversion types at each position,
    // no more parameters than master. Logs a warning for every rejection.
    static bool check_format_strings(const char* master, const char* translated);

private:
    unsigned int capacity;
    unsigned int size;
    char* buf;
};
