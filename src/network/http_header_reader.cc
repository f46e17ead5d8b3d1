/*
 * Bytes gather in one line buffer until '\n'; end_line() then compares that line with two header
 * names and empties the buffer, and an empty line ends the headers, after which feed() refuses
 * further bytes.
 */
#include "network/http_header_reader.h"

#include <cstring>
#include <strings.h>

#include "jordebug.h"

bool http_header_reader_t::feed(uint8 c) {
    if (done) return false;
    if (c == '\n') {
        end_line();
        return !done;
    }
    // '\r' is dropped here too, so a line holding only "\r\n" still counts as the empty one.
    if (c < 32 || c >= 128) return true;
    if (line.size() < MAX_LINE) line.push_back((char)c);
    return true;
}

void http_header_reader_t::end_line() {
    if (line.empty()) {
        done = true;
        return;
    }
    lines++;
    dbg->message("network_http()", "received header: %s", line.c_str());
    static const char coding[] = "Transfer-Encoding:";
    if (line.size() >= sizeof(coding) - 1 && strncasecmp(line.c_str(), coding, sizeof(coding) - 1) == 0 &&
        strcasestr(line.c_str() + sizeof(coding) - 1, "chunked")) {
        chunked = true;
    }
    static const char key[] = "Content-Length:";
    if (line.size() >= sizeof(key) - 1 && strncasecmp(line.c_str(), key, sizeof(key) - 1) == 0) {
        size_t i = sizeof(key) - 1;
        while (i < line.size() && line[i] == ' ') i++;
        sint64 v = 0;
        bool any = false;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; i++) {
            v = v * 10 + (line[i] - '0');
            any = true;
            // Checked after each digit, so v cannot outgrow 64 bits; 2147483648 ends the loop and
            // gives -1.
            if (v > 0x7FFFFFFF) {
                any = false;
                break;
            }
        }
        content_length = any ? v : -1;
    }
    line.clear();
}
