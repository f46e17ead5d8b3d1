// Reads the header lines of an HTTP answer byte by byte: drops control and non-ASCII bytes,
// cuts lines at 1023 characters, takes the body length from "Content-Length:" and notes a
// chunked "Transfer-Encoding:". Costs
// nothing beyond one line buffer; the body length it reports is bounded by the caller.
#pragma once

#include <cstddef>
#include <string>

#include "jortypes.h"

class http_header_reader_t {
public:
    static constexpr size_t MAX_LINE = 1023;

    // Takes one byte of the answer; false once the empty line ending the headers was read.
    bool feed(uint8 c);
    bool is_done() const { return done; }
    // The length announced by Content-Length; -1 without one, or when it is no decimal number
    // within 0 to 2^31 - 1.
    sint64 get_content_length() const { return content_length; }
    // Whether "Transfer-Encoding:" names "chunked": such a body has no length to read by.
    bool is_chunked() const { return chunked; }
    // Number of non-empty header lines read.
    uint32 get_line_count() const { return lines; }

private:
    void end_line();

    std::string line;
    sint64 content_length = -1;
    uint32 lines = 0;
    bool done = false;
    bool chunked = false;
};
