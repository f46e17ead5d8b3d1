// The manifest format, one command per line:
//
//   # comment                   lines starting with # and blank lines are ignored
//   pak <path> [<version>]      starts a new pak file (path relative to the output folder,
//                               version 1003 unless given); its ROOT node is implicit and
//                               the following lines fill it
//   header "<text>"             the file's header text (default: a line naming Jorvalund)
//   node <TYPE> [<item>...]     opens a node of one to four letters (IMG, WAY end in a zero
//                               byte) with the data items in order; lines up to the matching
//                               'end' are its children
//   end                         closes the innermost open node
//   text "<text>"               a TEXT child
//   xref <TYPE> "<name>" [fatal]  an XREF child
//   list                        opens an IMG1 node whose count is its number of children
//   list2d                      opens an IMG2 node likewise
//   image <w> <h> <shape> <colour> [<x> <y>]
//                               a version 3 IMG child drawn in a w x h raster at offset
//                               x, y; shape is fill, diamond, circle or empty; colour is
//                               #rrggbb or player<N> (N 0..15)
//
// Data items: u8:N u16:N u32:N s8:N s16:N s32:N (decimal or 0x hex, range checked),
// ver:N (a version word), str:"text" (zero-terminated), hex:0A0B... (raw bytes).
// Texts are in double quotes; \" \\ and \n stand for a quote, a backslash and a line end.
// Every error names its line: "line N: what is wrong".
#include "pakwriter/pak_manifest.h"

#include <cerrno>
#include <cstdlib>

#include "pakwriter/basic_writer.h"
#include "pakwriter/image_writer.h"
#include "pakwriter/pak_draw.h"

namespace {

struct token_t {
    std::string text;
    // The token was (or ended in) quoted text.
    bool quoted = false;
};

// Splits a line into blank-separated tokens; a quote opens text that runs to the next
// unescaped quote and may be preceded by a prefix such as str: in the same token.
bool tokenize(const std::string& line, std::vector<token_t>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) i++;
        if (i >= line.size()) break;
        token_t t;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] != '"') {
                t.text += line[i++];
                continue;
            }
            i++;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    if (i >= line.size()) break;
                    c = line[i++];
                    if (c == 'n') {
                        c = '\n';
                    } else if (c != '"' && c != '\\') {
                        error = std::string("unknown escape \\") + c;
                        return false;
                    }
                }
                t.text += c;
            }
            if (!closed) {
                error = "unterminated quote";
                return false;
            }
            t.quoted = true;
            break;
        }
        if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            error = "text continues after a closing quote";
            return false;
        }
        out.push_back(t);
    }
    return true;
}

bool parse_number(const std::string& s, long long lo, long long hi, long long& v, std::string& error) {
    if (s.empty()) {
        error = "missing number";
        return false;
    }
    char* end = nullptr;
    errno = 0;
    v = strtoll(s.c_str(), &end, 0);
    if (*end || errno == ERANGE) {
        error = "'" + s + "' is not a number";
        return false;
    }
    if (v < lo || v > hi) {
        error = "'" + s + "' is out of range " + std::to_string(lo) + ".." + std::to_string(hi);
        return false;
    }
    return true;
}

bool parse_type(const std::string& s, uint32& type, std::string& error) {
    if (s.empty() || s.size() > 4) {
        error = "node type '" + s + "' must have 1 to 4 letters";
        return false;
    }
    type = pak_node_t::letters(s.c_str());
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_item(const token_t& t, pak_bytes_t& b, std::string& error) {
    const size_t colon = t.text.find(':');
    if (colon == std::string::npos) {
        error = "data item '" + t.text + "' needs a kind, like u16:1";
        return false;
    }
    const std::string kind = t.text.substr(0, colon), value = t.text.substr(colon + 1);
    if (kind == "str") {
        if (!t.quoted) {
            error = "str: needs quoted text";
            return false;
        }
        b.str(value);
        return true;
    }
    if (kind == "hex") {
        if (value.size() % 2) {
            error = "hex: needs pairs of digits";
            return false;
        }
        for (size_t i = 0; i < value.size(); i += 2) {
            const int hi = hex_digit(value[i]), lo = hex_digit(value[i + 1]);
            if (hi < 0 || lo < 0) {
                error = "'" + value + "' is not hex";
                return false;
            }
            b.u8(uint8(hi * 16 + lo));
        }
        return true;
    }
    struct int_kind_t {
        const char* name;
        long long lo, hi;
        int bytes;
    };
    static const int_kind_t kinds[] = {{"u8", 0, 0xFF, 1},          {"u16", 0, 0xFFFF, 2},
                                       {"u32", 0, 0xFFFFFFFFll, 4}, {"s8", -128, 127, 1},
                                       {"s16", -32768, 32767, 2},   {"s32", -2147483648ll, 2147483647, 4},
                                       {"ver", 0, 0x7FFF, 0}};
    for (const int_kind_t& k : kinds) {
        if (kind != k.name) continue;
        long long v = 0;
        if (!parse_number(value, k.lo, k.hi, v, error)) return false;
        if (k.bytes == 0) {
            b.version(uint16(v));
        } else if (k.bytes == 1) {
            b.u8(uint8(v));
        } else if (k.bytes == 2) {
            b.u16(uint16(v));
        } else {
            b.u32(uint32(v));
        }
        return true;
    }
    error = "unknown data kind '" + kind + "'";
    return false;
}

bool parse_colour(const std::string& s, PIXVAL& c, std::string& error) {
    if (s.size() == 7 && s[0] == '#') {
        int v[6];
        for (int i = 0; i < 6; i++) {
            v[i] = hex_digit(s[size_t(i) + 1]);
            if (v[i] < 0) break;
            if (i == 5) {
                c = pak_raster_t::rgb(v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]);
                return true;
            }
        }
    } else if (s.compare(0, 6, "player") == 0) {
        long long n = 0;
        if (!parse_number(s.substr(6), 0, 15, n, error)) return false;
        c = PIXVAL(pak_raster_t::PLAYER_COLOUR + n);
        return true;
    }
    error = "colour '" + s + "' must be #rrggbb or player0..player15";
    return false;
}

bool parse_image(const std::vector<token_t>& t, pak_node_t& out, std::string& error) {
    if (t.size() != 5 && t.size() != 7) {
        error = "image needs <w> <h> <shape> <colour> [<x> <y>]";
        return false;
    }
    long long w = 0, h = 0, x = 0, y = 0;
    if (!parse_number(t[1].text, 0, 1024, w, error) || !parse_number(t[2].text, 0, 1024, h, error))
        return false;
    if (t.size() == 7 && (!parse_number(t[5].text, -4096, 4096, x, error) ||
                          !parse_number(t[6].text, -4096, 4096, y, error))) {
        return false;
    }
    PIXVAL c = 0;
    if (!parse_colour(t[4].text, c, error)) return false;
    pak_raster_t r{int(w), int(h)};
    const std::string& shape = t[3].text;
    if (shape == "fill") {
        pak_draw_t::fill_rect(r, 0, 0, int(w), int(h), c);
    } else if (shape == "diamond") {
        for (int j = 0; j < h; j++) {
            for (int i = 0; i < w; i++) {
                // |dx| / (w/2) + |dy| / (h/2) <= 1, scaled to integers.
                const long dx = std::labs(2 * i + 1 - w) * h, dy = std::labs(2 * j + 1 - h) * w;
                if (dx + dy <= w * h) r.set(i, j, c);
            }
        }
    } else if (shape == "circle") {
        const int radius = int((w < h ? w : h) / 2);
        pak_draw_t::fill_circle(r, int(w / 2), int(h / 2), radius > 0 ? radius - 1 : 0, c);
    } else if (shape != "empty") {
        error = "image shape '" + shape + "' must be fill, diamond, circle or empty";
        return false;
    }
    out = image_writer_t::image(r, sint16(x), sint16(y));
    return true;
}

struct open_node_t {
    pak_node_t* node;
    int line;
    // IMG1 / IMG2 whose count is filled in at 'end'.
    bool counted;
};

} // namespace

bool pak_manifest_t::parse(const std::string& text, std::string* error) {
    files.clear();
    bool have_file = false;
    entry_t current;
    std::vector<open_node_t> open;
    int line_no = 0;
    std::string why;
    auto fail = [&](int line, const std::string& what) {
        if (error) *error = "line " + std::to_string(line) + ": " + what;
        return false;
    };
    auto unclosed = [&]() {
        const open_node_t& o = open.back();
        return "node " + o.node->type_name() + " opened at line " + std::to_string(o.line) + " is not closed";
    };
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        if (nl == std::string::npos) nl = text.size();
        const std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        line_no++;
        std::vector<token_t> t;
        if (!tokenize(line, t, why)) return fail(line_no, why);
        if (t.empty() || (!t[0].quoted && t[0].text[0] == '#')) continue;
        const std::string& cmd = t[0].text;
        if (cmd == "pak") {
            if (!open.empty()) return fail(line_no, unclosed());
            if (t.size() < 2 || t.size() > 3) return fail(line_no, "pak needs <path> [<version>]");
            if (have_file) files.push_back(std::move(current));
            current = entry_t();
            current.path = t[1].text;
            if (current.path.empty()) return fail(line_no, "pak needs a path");
            if (t.size() == 3) {
                long long v = 0;
                if (!parse_number(t[2].text, 0, 0xFFFFFFFFll, v, why)) return fail(line_no, why);
                current.file.version = uint32(v);
            }
            have_file = true;
            continue;
        }
        if (!have_file) return fail(line_no, "'" + cmd + "' before the first 'pak' line");
        pak_node_t& parent = open.empty() ? current.file.root : *open.back().node;
        if (cmd == "header") {
            if (t.size() != 2 || !t[1].quoted) return fail(line_no, "header needs one quoted text");
            if (t[1].text.find('\x1A') != std::string::npos)
                return fail(line_no, "header may not contain 0x1A");
            current.file.header = t[1].text;
        } else if (cmd == "end") {
            if (t.size() != 1) return fail(line_no, "end takes nothing");
            if (open.empty()) return fail(line_no, "'end' without an open node");
            if (open.back().counted) {
                pak_node_t& n = *open.back().node;
                if (n.children.size() > 0xFFFF) return fail(line_no, "more than 65535 images");
                pak_bytes_t b;
                b.u16(uint16(n.children.size()));
                n.data = b.take();
            }
            open.pop_back();
        } else if (cmd == "node" || cmd == "list" || cmd == "list2d") {
            uint32 type = 0;
            pak_bytes_t b;
            const bool counted = cmd != "node";
            if (counted) {
                if (t.size() != 1) return fail(line_no, cmd + " takes nothing");
                type = pak_node_t::letters(cmd == "list" ? "IMG1" : "IMG2");
            } else {
                if (t.size() < 2) return fail(line_no, "node needs a type");
                if (!parse_type(t[1].text, type, why)) return fail(line_no, why);
                for (size_t i = 2; i < t.size(); i++) {
                    if (!parse_item(t[i], b, why)) return fail(line_no, why);
                }
            }
            pak_node_t& n = parent.add_child(pak_node_t(type, b.take()));
            open.push_back({&n, line_no, counted});
        } else if (cmd == "text") {
            if (t.size() != 2 || !t[1].quoted) return fail(line_no, "text needs one quoted text");
            parent.add_child(basic_writer_t::text(t[1].text));
        } else if (cmd == "xref") {
            if (t.size() < 3 || t.size() > 4 || !t[2].quoted) {
                return fail(line_no, "xref needs <TYPE> \"<name>\" [fatal]");
            }
            if (t.size() == 4 && t[3].text != "fatal")
                return fail(line_no, "xref ends in 'fatal' or nothing");
            uint32 type = 0;
            if (!parse_type(t[1].text, type, why)) return fail(line_no, why);
            parent.add_child(basic_writer_t::xref(type, t[2].text, t.size() == 4));
        } else if (cmd == "image") {
            pak_node_t img;
            if (!parse_image(t, img, why)) return fail(line_no, why);
            parent.add_child(std::move(img));
        } else {
            return fail(line_no, "unknown command '" + cmd + "'");
        }
    }
    if (!open.empty()) return fail(line_no, unclosed());
    if (have_file) files.push_back(std::move(current));
    return true;
}
