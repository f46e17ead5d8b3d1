#include "utils/csv.h"

#include <cstdio>
#include <cstring>

CSV_t::CSV_t() : lines(1), offset(0), first_field(true) {}

CSV_t::CSV_t(const char* text) : lines(1), offset(0), first_field(true) {
    const char* pos = text;
    for (;;) {
        cbuffer_t field;
        const int r = decode(pos, field);
        if (r >= 0) {
            add_field(field.get_str());
            pos += r;
        } else if (r == END_OF_LINE) {
            new_line();
            pos++;
        } else {
            break;
        }
    }
    offset = 0;
}

void CSV_t::add_field(const char* text) {
    if (!first_field) {
        const bool at_end = offset == contents.len();
        contents.append(",");
        if (at_end) offset++;
    }
    encode(text, contents);
    first_field = false;
}

void CSV_t::add_field(int value) {
    char buf[16];
    snprintf(buf, sizeof(buf), "%i", value);
    add_field(buf);
}

void CSV_t::new_line() {
    contents.append("\n");
    lines++;
    first_field = true;
}

int CSV_t::get_next_field(cbuffer_t& field) {
    if (offset > contents.len()) return BEYOND_DATA;
    const int r = decode(contents.get_str() + offset, field);
    if (r > 0) offset += (size_t)r;
    return r;
}

bool CSV_t::next_line() {
    if (offset > contents.len()) return false;
    for (;;) {
        cbuffer_t discard;
        const int r = decode(contents.get_str() + offset, discard);
        if (r == END_OF_LINE) {
            offset++;
            return true;
        }
        if (r <= 0) return false;
        offset += (size_t)r;
    }
}

int CSV_t::encode(const char* text, cbuffer_t& out) {
    const size_t len = strlen(text);
    if (len == 0) return 0;
    const bool quote = text[0] == ' ' || text[len - 1] == ' ' || strpbrk(text, ",\"\r\n") != nullptr;
    if (!quote) {
        out.append(text);
        return (int)len;
    }
    int written = 0;
    out.append("\"");
    written++;
    const char* part = text;
    for (const char* q = strchr(part, '"'); q; q = strchr(part, '"')) {
        // The part up to and including the quote, then the quote once more.
        out.append(part, (size_t)(q - part + 1));
        out.append("\"");
        written += (int)(q - part + 2);
        part = q + 1;
    }
    out.append(part);
    written += (int)strlen(part);
    out.append("\"");
    written++;
    return written;
}

int CSV_t::decode(const char* start, cbuffer_t& out) {
    if (*start == 0) return END_OF_DATA;
    if (*start == '\n' || *start == '\r') return END_OF_LINE;

    if (*start == '"') {
        const char* copied = start + 1;
        const char* pos = start + 1;
        for (;;) {
            const char* q = strchr(pos, '"');
            if (q == nullptr) return MALFORMED;
            const char after = q[1];
            if (after == 0 || after == '\n' || after == '\r') {
                out.append(copied, (size_t)(q - copied));
                return (int)(q + 1 - start);
            }
            if (after == '"') {
                out.append(copied, (size_t)(q + 1 - copied));
                copied = pos = q + 2;
                continue;
            }
            if (after == ',') {
                out.append(copied, (size_t)(q - copied));
                return (int)(q + 2 - start);
            }
            return MALFORMED;
        }
    }

    const char* end = start;
    while (*end != 0 && *end != '\n' && *end != ',') end++;
    out.append(start, (size_t)(end - start));
    if (*end == ',') return (int)(end + 1 - start);
    return (int)(end - start);
}
