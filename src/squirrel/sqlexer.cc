// Tokeniser of script source text.
#include "squirrel/sqlexer.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {
struct Keyword {
    const char* name;
    int tok;
};
// Searched from both sides: read_id goes from spelling to token, token_text from token to
// spelling. A new keyword needs just one row here.
const Keyword keywords[] = {
    {"while", TK_WHILE},
    {"do", TK_DO},
    {"if", TK_IF},
    {"else", TK_ELSE},
    {"break", TK_BREAK},
    {"continue", TK_CONTINUE},
    {"return", TK_RETURN},
    {"null", TK_NULL},
    {"function", TK_FUNCTION},
    {"local", TK_LOCAL},
    {"for", TK_FOR},
    {"foreach", TK_FOREACH},
    {"in", TK_IN},
    {"typeof", TK_TYPEOF},
    {"base", TK_BASE},
    {"delete", TK_DELETE},
    {"try", TK_TRY},
    {"catch", TK_CATCH},
    {"throw", TK_THROW},
    {"clone", TK_CLONE},
    {"yield", TK_YIELD},
    {"resume", TK_RESUME},
    {"switch", TK_SWITCH},
    {"case", TK_CASE},
    {"default", TK_DEFAULT},
    {"this", TK_THIS},
    {"class", TK_CLASS},
    {"extends", TK_EXTENDS},
    {"constructor", TK_CONSTRUCTOR},
    {"instanceof", TK_INSTANCEOF},
    {"true", TK_TRUE},
    {"false", TK_FALSE},
    {"static", TK_STATIC},
    {"enum", TK_ENUM},
    {"const", TK_CONST},
    {"__LINE__", TK___LINE__},
    {"__FILE__", TK___FILE__},
};
} // namespace

// Shortens the source rather than rejecting it: for the five bytes "ab", zero, "cd", len becomes 2
// and the rest is never read.
SQLexer::SQLexer(const char* s, SQInteger l) : src(s), len(l) {
    // a zero byte ends the source
    const void* z = len > 0 ? memchr(src, 0, (size_t)len) : nullptr;
    if (z) len = (const char*)z - src;
}

// Gives a printable name for keywords and for the four token kinds that carry a value. Operators
// and punctuation yield nullptr, so a caller has to handle that.
const char* SQLexer::token_text(int tok) {
    switch (tok) {
    case TK_IDENTIFIER:
        return "IDENTIFIER";
    case TK_STRING_LITERAL:
        return "STRING_LITERAL";
    case TK_INTEGER:
        return "INTEGER";
    case TK_FLOAT:
        return "FLOAT";
    default:
        break;
    }
    for (const Keyword& k : keywords)
        if (k.tok == tok) return k.name;
    return nullptr;
}

// Does not return. The scanning loops depend on this, as they have no exit of their own after a
// call to it.
void SQLexer::error(const std::string& msg) {
    throw SQCompileError{msg};
}

// Moves one byte and keeps line and col in step with pos, which is why the readers go through it
// instead of changing pos themselves. col counts bytes, so a two-byte UTF-8 character advances it
// by 2. At the end of the source it does nothing.
void SQLexer::next() {
    if (pos < len) {
        if (src[pos] == '\n') {
            line++;
            col = 1;
        } else {
            col++;
        }
        pos++;
    }
}

void SQLexer::block_comment() {
    for (;;) {
        if (pos >= len) error("missing \"*/\" in comment");
        if (cur() == '*' && pos + 1 < len && src[pos + 1] == '/') {
            next();
            next();
            return;
        }
        next();
    }
}

// Scans one token, stores its kind in token and returns it. Values travel separately: text in
// svalue, integers in nvalue, floats in fvalue. The previous kind and line are saved first, before
// the scan overwrites them.
int SQLexer::lex() {
    prevtoken = token;
    prev_token_line = token_line;
    nl_before = false;
    for (;;) {
        token_line = line;
        int c = cur();
        switch (c) {
        case 0:
            token = TK_EOB;
            return token;
        case '\t':
        case '\r':
        case ' ':
            next();
            continue;
        case '\n':
            next();
            nl_before = true;
            continue;
        // The newline ending the comment is left unread, so that the newline case handles it and
        // sets nl_before.
        case '#':
            while (pos < len && cur() != '\n') next();
            continue;
        case '/':
            next();
            if (cur() == '*') {
                next();
                block_comment();
                continue;
            }
            if (cur() == '/') {
                while (pos < len && cur() != '\n') next();
                continue;
            }
            if (cur() == '=') {
                next();
                return token = TK_DIVEQ;
            }
            if (cur() == '>') {
                next();
                return token = TK_ATTR_CLOSE;
            }
            return token = '/';
        case '=':
            next();
            if (cur() == '=') {
                next();
                return token = TK_EQ;
            }
            return token = '=';
        // Longer operators are tried by reading on one character at a time, so "<=>" is one token
        // and not "<=" followed by ">". For the same reason "a<-1" gives a, TK_NEWSLOT and 1,
        // whereas "a < -1" is a comparison.
        case '<':
            next();
            if (cur() == '=') {
                next();
                if (cur() == '>') {
                    next();
                    return token = TK_3WAYSCMP;
                }
                return token = TK_LE;
            }
            if (cur() == '-') {
                next();
                return token = TK_NEWSLOT;
            }
            if (cur() == '<') {
                next();
                return token = TK_SHIFTL;
            }
            if (cur() == '/') {
                next();
                return token = TK_ATTR_OPEN;
            }
            return token = '<';
        case '>':
            next();
            if (cur() == '=') {
                next();
                return token = TK_GE;
            }
            if (cur() == '>') {
                next();
                if (cur() == '>') {
                    next();
                    return token = TK_USHIFTR;
                }
                return token = TK_SHIFTR;
            }
            return token = '>';
        case '!':
            next();
            if (cur() == '=') {
                next();
                return token = TK_NE;
            }
            return token = '!';
        case '@':
            next();
            // Verbatim strings exist with double quotes only; before anything else the '@' is a
            // token by itself.
            if (cur() == '"') return token = read_string('"', true);
            return token = '@';
        case '"':
        case '\'':
            return token = read_string(c, false);
        case '{':
        case '}':
        case '(':
        case ')':
        case '[':
        case ']':
        case ';':
        case ',':
        case '?':
        case '^':
        case '~':
            // Single-character tokens are returned as their own character code.
            next();
            return token = c;
        case '.':
            next();
            // One dot or three are valid. Two dots raise an error here instead of becoming two '.'
            // tokens.
            if (cur() != '.') return token = '.';
            next();
            if (cur() != '.') error("invalid token '..'");
            next();
            return token = TK_VARPARAMS;
        case '&':
            next();
            if (cur() == '&') {
                next();
                return token = TK_AND;
            }
            return token = '&';
        case '|':
            next();
            if (cur() == '|') {
                next();
                return token = TK_OR;
            }
            return token = '|';
        case ':':
            next();
            if (cur() == ':') {
                next();
                return token = TK_DOUBLE_COLON;
            }
            return token = ':';
        case '*':
            next();
            if (cur() == '=') {
                next();
                return token = TK_MULEQ;
            }
            return token = '*';
        case '%':
            next();
            if (cur() == '=') {
                next();
                return token = TK_MODEQ;
            }
            return token = '%';
        case '-':
            next();
            if (cur() == '=') {
                next();
                return token = TK_MINUSEQ;
            }
            if (cur() == '-') {
                next();
                return token = TK_MINUSMINUS;
            }
            return token = '-';
        case '+':
            next();
            if (cur() == '=') {
                next();
                return token = TK_PLUSEQ;
            }
            if (cur() == '+') {
                next();
                return token = TK_PLUSPLUS;
            }
            return token = '+';
        default:
            // A sign is never part of a number: "-5" arrives as '-' and then 5. Likewise ".5"
            // starts with a '.' token, since a number has to begin with a digit.
            if (isdigit(c)) return token = read_number();
            if (isalpha(c) || c == '_') return token = read_id();
            if (iscntrl(c)) error("unexpected character(control)");
            next();
            return token = c;
        }
    }
}

// Reads the whole word before looking it up, so "format" is not mistaken for "for". The match is
// case-sensitive: "While" is an identifier. svalue holds the spelling for keywords as well.
int SQLexer::read_id() {
    SQInteger start = pos;
    while (pos < len && (isalnum(cur()) || cur() == '_')) next();
    svalue.assign(src + start, (size_t)(pos - start));
    for (const Keyword& k : keywords)
        if (svalue == k.name) return k.tok;
    return TK_IDENTIFIER;
}

static bool is_hex(int c) {
    return isxdigit(c) != 0;
}

// The first two characters choose between hexadecimal, octal and decimal or float. The result goes
// to nvalue or fvalue, and the returned token tells which one to read.
int SQLexer::read_number() {
    SQInteger start = pos;
    int first = cur();
    next();
    if (first == '0' && (cur() == 'x' || cur() == 'X')) {
        next();
        unsigned long long v = 0;
        int ndig = 0;
        while (is_hex(cur())) {
            int c = cur();
            v = v * 16 + (unsigned)(isdigit(c) ? c - '0' : (tolower(c) - 'a' + 10));
            ndig++;
            next();
        }
        // Sixteen digits fill 64 bits. Leading zeros count towards the limit, as ndig counts
        // characters and not the size of the value.
        if (ndig > 16) error("too many digits for an Hex number");
        nvalue = (SQInteger)v;
        return TK_INTEGER;
    }
    // A leading zero means octal only when a digit from 0 to 7 follows: 0755 runs through 7, 61
    // and 493. "0", "0.5" and "08" go on to the decimal branch, but "0178" stops at the 8 with an
    // error.
    if (first == '0' && cur() >= '0' && cur() <= '7') {
        unsigned long long v = 0;
        while (cur() >= '0' && cur() <= '7') {
            v = v * 8 + (unsigned)(cur() - '0');
            next();
        }
        if (cur() == '8' || cur() == '9') error("invalid octal number");
        nvalue = (SQInteger)v;
        return TK_INTEGER;
    }
    bool isfloat = false;
    // Finds the end of the literal and whether it is a float; conversion follows after the loop. A
    // sign is taken only straight after the exponent letter, so "1e-3" is one token while "1-3" is
    // three.
    for (;;) {
        int c = cur();
        if (c == '.' || isdigit(c)) {
            if (c == '.') isfloat = true;
            next();
        } else if (c == 'e' || c == 'E') {
            isfloat = true;
            next();
            if (cur() == '+' || cur() == '-') next();
            if (!isdigit(cur())) error("exponent expected");
        } else {
            break;
        }
    }
    std::string text(src + start, (size_t)(pos - start));
    if (isfloat) {
        fvalue = (float)strtod(text.c_str(), nullptr);
        return TK_FLOAT;
    }
    // text contains digits only at this point, because a dot or an exponent would have set
    // isfloat. The unsigned sum wraps on overflow and no range error is raised.
    unsigned long long v = 0;
    for (char ch : text) v = v * 10 + (unsigned)(ch - '0');
    nvalue = (SQInteger)v;
    return TK_INTEGER;
}

// Appends the code point in one to four bytes. For example 0x20AC falls in the three-byte range
// and gives E2, 82, AC. Values from 0x110000 up append nothing.
void SQLexer::add_utf8(unsigned long cp) {
    if (cp < 0x80) {
        svalue += (char)cp;
    } else if (cp < 0x800) {
        svalue += (char)(0xC0 | (cp >> 6));
        svalue += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        svalue += (char)(0xE0 | (cp >> 12));
        svalue += (char)(0x80 | ((cp >> 6) & 0x3F));
        svalue += (char)(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        svalue += (char)(0xF0 | (cp >> 18));
        svalue += (char)(0x80 | ((cp >> 12) & 0x3F));
        svalue += (char)(0x80 | ((cp >> 6) & 0x3F));
        svalue += (char)(0x80 | (cp & 0x3F));
    }
}

// Expects the opening quote as the current character; for verbatim strings lex has already
// consumed the '@'. Verbatim text keeps backslashes and newlines as they are.
int SQLexer::read_string(int delim, bool verbatim) {
    svalue.clear();
    next(); // opening quote
    for (;;) {
        if (pos >= len) error("unfinished string");
        int c = cur();
        if (c == delim) {
            next();
            // In a verbatim string a doubled quote stands for one quote character, so @"a""b"
            // yields a"b. A lone quote ends the string.
            if (verbatim && cur() == delim) {
                svalue += (char)delim;
                next();
                continue;
            }
            break;
        }
        if (c == '\n' && !verbatim) error("newline in a constant");
        if (c == '\\' && !verbatim) {
            next();
            int e = cur();
            switch (e) {
            case 'x': {
                next();
                if (!is_hex(cur())) error("hexadecimal number expected");
                unsigned v = 0;
                // Takes at most two digits: "\x414" is the byte 0x41 followed by the character 4.
                // The loop has already moved past the digits, hence the continue that skips the
                // next() shared by the one-letter escapes.
                for (int i = 0; i < 2 && is_hex(cur()); i++) {
                    int h = cur();
                    v = v * 16 + (unsigned)(isdigit(h) ? h - '0' : tolower(h) - 'a' + 10);
                    next();
                }
                svalue += (char)v;
                continue;
            }
            case 'u':
            case 'U': {
                next();
                if (!is_hex(cur())) error("hexadecimal number expected");
                unsigned long v = 0;
                for (int i = 0; i < 8 && is_hex(cur()); i++) {
                    int h = cur();
                    v = v * 16 + (unsigned long)(isdigit(h) ? h - '0' : tolower(h) - 'a' + 10);
                    next();
                }
                add_utf8(v);
                continue;
            }
            case 't':
                svalue += '\t';
                break;
            case 'a':
                svalue += '\a';
                break;
            case 'b':
                svalue += '\b';
                break;
            case 'n':
                svalue += '\n';
                break;
            case 'r':
                svalue += '\r';
                break;
            case 'v':
                svalue += '\v';
                break;
            case 'f':
                svalue += '\f';
                break;
            case '0':
                // svalue can hold zero bytes, so its length must come from size(). No further
                // digits are read: "\012" is a zero byte, then 1 and 2.
                svalue += '\0';
                break;
            case '\\':
                svalue += '\\';
                break;
            case '"':
                svalue += '"';
                break;
            case '\'':
                svalue += '\'';
                break;
            default:
                // A backslash at the very end of the source is reported as an unfinished string,
                // not as a bad escape.
                if (pos >= len) error("unfinished string");
                error("unrecognised escaper char");
            }
            next();
            continue;
        }
        svalue += (char)c;
        next();
    }
    // A single-quoted constant is an integer made from exactly one byte, counted after escapes:
    // 'A' is 65. A character that takes several bytes in UTF-8 is too long. The signed char cast
    // makes '\xff' equal -1 on every platform, whether plain char is signed or not.
    if (delim == '\'') {
        if (svalue.empty()) error("empty constant");
        if (svalue.size() > 1) error("constant too long");
        nvalue = (signed char)svalue[0];
        return TK_INTEGER;
    }
    return TK_STRING_LITERAL;
}
