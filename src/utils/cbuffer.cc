#include "utils/cbuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "jordebug.h"
#include "jormem.h"
#include "utils/jorstring.h"

cbuffer_t::cbuffer_t() : capacity(256), size(0), buf(static_cast<char*>(xmalloc(256))) {
    buf[0] = '\0';
}

cbuffer_t::~cbuffer_t() {
    guarded_free(buf);
}

cbuffer_t::cbuffer_t(const cbuffer_t& other)
    : capacity(other.capacity), size(other.size), buf(static_cast<char*>(xmalloc(other.capacity))) {
    memcpy(buf, other.buf, size + 1);
}

cbuffer_t& cbuffer_t::operator=(const cbuffer_t& other) {
    if (this == &other) return *this;
    guarded_free(buf);
    capacity = other.capacity;
    size = other.size;
    buf = static_cast<char*>(xmalloc(capacity));
    memcpy(buf, other.buf, size + 1);
    return *this;
}

void cbuffer_t::clear() {
    size = 0;
    buf[0] = '\0';
}

void cbuffer_t::extend(unsigned int min_free_space) {
    if (min_free_space < capacity - size) return;
    const size_t missing = (size_t)size + min_free_space + 1 - capacity;
    const size_t new_capacity = (size_t)capacity + (missing > capacity ? missing : capacity);
    if (new_capacity > 0xFFFFFFFFu) {
        dbg->fatal("cbuffer_t::extend", "text of %zu bytes is too long", new_capacity);
    }
    buf = static_cast<char*>(xrealloc(buf, new_capacity));
    capacity = (unsigned int)new_capacity;
}

void cbuffer_t::append(const char* text, size_t maxchars) {
    const size_t n = strnlen(text, maxchars);
    if (n >= 0xFFFFFFFFu) dbg->fatal("cbuffer_t::append", "text of %zu bytes is too long", n);
    // The text may lie inside this buffer; growing moves it.
    const bool inside = text >= buf && text < buf + capacity;
    const size_t offset = inside ? (size_t)(text - buf) : 0;
    extend((unsigned int)n);
    if (inside) text = buf + offset;
    memmove(buf + size, text, n);
    size += (unsigned int)n;
    buf[size] = '\0';
}

void cbuffer_t::append(const char* text) {
    append(text, strlen(text));
}

void cbuffer_t::append(double value, int decimals) {
    // Holds the longest grouped text number_to_string can give (its print is capped at
    // 127 characters, each may get a separator).
    char tmp[256];
    number_to_string(tmp, value, decimals);
    append(tmp);
}

void cbuffer_t::append_money(double value) {
    std::vector<char> tmp(256 + 2 + strlen(get_large_money_string()));
    money_to_string(tmp.data(), value, true);
    append(tmp.data());
}

void cbuffer_t::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprintf(format, args);
    va_end(args);
}

// Flag, width, precision and size characters that may stand between "%n$" and the
// conversion letter.
static const char* const SPEC_CHARS = "+-0123456789 #.hlI";
// Conversions that positional placeholders may use; anything else (a '*' width, "%n")
// would make the scratch format read or write arguments the caller did not give.
static const char* const SPEC_CONVERSIONS = "diouxXcseEfFgGaAp";
static const char SEPARATOR = '\x01';

// Widths and precisions of more than four digits only serve to make a text of
// gigabytes (a broken or hostile translation); formats with them are refused.
static const int MAX_NUMBER_DIGITS = 4;

// True when the first n characters of p hold a run of more than MAX_NUMBER_DIGITS digits.
static bool has_huge_number(const char* p, size_t n) {
    int run = 0;
    for (size_t i = 0; i < n; i++) {
        run = (p[i] >= '0' && p[i] <= '9') ? run + 1 : 0;
        if (run > MAX_NUMBER_DIGITS) return true;
    }
    return false;
}

// The length of the placeholder body after "%n$" (flags and the conversion), or 0 when
// it does not end in a known conversion.
static size_t placeholder_length(const char* p) {
    size_t n = strspn(p, SPEC_CHARS);
    if (p[n] == '\0' || !strchr(SPEC_CONVERSIONS, p[n])) return 0;
    if (has_huge_number(p, n)) return 0;
    return n + 1;
}

// The first placeholder "%<digit>$" of format, skipping escaped percent signs ("%%1$s"
// is text), or null.
static const char* find_placeholder(const char* format, char digit) {
    for (const char* p = strchr(format, '%'); p; p = strchr(p, '%')) {
        if (p[1] == '%') {
            p += 2;
        } else if (p[1] == digit && p[2] == '$') {
            return p;
        } else {
            p++;
        }
    }
    return nullptr;
}

static int positional_failure(const char* format, const char* why) {
    dbg->warning("cbuffer_t::vprintf", "Positional format '%s' not used: %s", format, why);
    return -1;
}

// vsnprintf for formats with positional placeholders ("%1$s", up to "%9$s"). Returns the
// length of the result, a length that does not fit into n (the caller grows and calls
// again), or -1 for a format it cannot serve safely (nothing is written then).
static int positional_vsnprintf(char* out, size_t n, const char* format, va_list args) {
    static char spec_format[256];
    static char printed[16000];

    // Collect the specs of positions 1, 2, ... in position order.
    size_t spec_len = 0;
    int positions = 0;
    for (int i = 1; i <= 9; i++) {
        const char* at = find_placeholder(format, (char)('0' + i));
        if (!at) break;
        const size_t body = placeholder_length(at + 3);
        if (body == 0) return positional_failure(format, "unknown conversion");
        const size_t need = (i > 1 ? 1 : 0) + 1 + body;
        if (spec_len + need + 1 > sizeof(spec_format)) {
            return positional_failure(format, "placeholders too long");
        }
        if (i > 1) spec_format[spec_len++] = SEPARATOR;
        spec_format[spec_len++] = '%';
        memcpy(spec_format + spec_len, at + 3, body);
        spec_len += body;
        positions = i;
    }
    spec_format[spec_len] = '\0';

    // Every placeholder of the format must name a collected position.
    for (const char* p = format; *p; p++) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            p++;
            continue;
        }
        const int d = p[1] - '0';
        if (d < 1 || d > positions || p[2] != '$') {
            return positional_failure(format, "a placeholder names no collected position");
        }
        const size_t body = placeholder_length(p + 3);
        if (body == 0) return positional_failure(format, "unknown conversion");
        p += 2 + body;
    }

    const int printed_len = vsnprintf(printed, sizeof(printed), spec_format, args);
    if (printed_len < 0) return -1;
    if ((size_t)printed_len >= sizeof(printed)) {
        if (n > 0) out[0] = '\0';
        return 0;
    }

    // Start and length of each argument's text in printed.
    const char* arg_text[10];
    size_t arg_len[10];
    {
        const char* p = printed;
        for (int i = 1; i <= positions; i++) {
            const char* end = strchr(p, SEPARATOR);
            if (!end || i == positions) end = p + strlen(p);
            arg_text[i] = p;
            arg_len[i] = (size_t)(end - p);
            p = *end ? end + 1 : end;
        }
    }

    // The exact length of the result.
    size_t result_len = 0;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            result_len++;
            p++;
        } else if (p[1] == '%') {
            result_len++;
            p += 2;
        } else {
            result_len += arg_len[p[1] - '0'];
            p += 3 + placeholder_length(p + 3);
        }
    }
    // Without room, ask for the first estimate (the printed arguments and the format),
    // or for the exact length where repeated placeholders make that larger.
    const size_t estimate = (size_t)printed_len + strlen(format);
    const size_t wanted = estimate > result_len ? estimate : result_len;
    if (wanted > 0x3FFFFFFF) return positional_failure(format, "result too long");
    if (result_len >= n) return (int)wanted;

    char* q = out;
    for (const char* p = format; *p;) {
        if (*p != '%') {
            *q++ = *p++;
        } else if (p[1] == '%') {
            *q++ = '%';
            p += 2;
        } else {
            const int d = p[1] - '0';
            memcpy(q, arg_text[d], arg_len[d]);
            q += arg_len[d];
            p += 3 + placeholder_length(p + 3);
        }
    }
    *q = '\0';
    return (int)result_len;
}

void cbuffer_t::vprintf(const char* format, va_list args) {
    const bool positional = find_placeholder(format, '1') != nullptr;
    for (;;) {
        const unsigned int free_space = capacity - size;
        va_list copy;
        va_copy(copy, args);
        const int r = positional ? positional_vsnprintf(buf + size, free_space, format, copy)
                                 : vsnprintf(buf + size, free_space, format, copy);
        va_end(copy);
        if (r < 0) {
            buf[size] = '\0';
            return;
        }
        if ((unsigned int)r < free_space) {
            size += (unsigned int)r;
            return;
        }
        extend((unsigned int)r);
    }
}

// Slots of a type mask: one type letter per parameter position.
static const int MAX_PARAMETERS = 10;

// The class letter of a conversion, or 0 for one that reads no argument ("%m", "%%")
// and for characters the C library does not take as a conversion: those it prints as
// they stand and reads nothing, so counting them would shift every later argument.
static char conversion_class(char c, bool long_modifier, bool long_double) {
    switch (c) {
    case 'c':
    case 'C':
        return 'c';
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        return 'i';
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // A long double is read from memory in 16 bytes, never a stand-in for a double.
        return long_double ? 'F' : 'f';
    // A wide text is read in 4-byte characters, never a stand-in for a byte text.
    case 's':
        return long_modifier ? 'w' : 's';
    case 'S':
        return 'w';
    case 'p':
        return 'p';
    case 'n':
        return 'n';
    default:
        return 0;
    }
}

// Records the class letter of every argument format reads, by position, into typemask;
// problems are appended to error. Follows the C library's reading of a conversion
// spec, so that the mask tells exactly which arguments a format reads.
// unknown is set when format holds a conversion character the C library does not know:
// it then parses the whole format again in a way of its own, so the mask cannot tell
// which arguments it reads.
static void get_format_mask(const char* format, char* typemask, bool& unknown, cbuffer_t& error) {
    unknown = false;
    static const char* const mixed = "Either all or no parameters have to be positional.";
    memset(typemask, 0, MAX_PARAMETERS + 1);
    int found = 0;
    bool positional = false;
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = format;
    while ((p = strchr(p, '%')) != nullptr) {
        p++;
        if (*p == '%') {
            p++;
            continue;
        }
        // A position is a number directly after the percent sign, ended by "$".
        const char* digits = p;
        long n = 0;
        while (is_digit(*p)) {
            if (n < 1000) n = n * 10 + (*p - '0');
            p++;
        }
        int index;
        if (p > digits && *p == '$') {
            if (found > 0 && !positional) {
                error.append(mixed);
                return;
            }
            if (n == 0) {
                error.append("Positional parameter 0 does not exist.");
                return;
            }
            // The C library reads every argument up to the highest position, whatever
            // the conversion after it.
            if (n > MAX_PARAMETERS) {
                error.printf("More than %d parameters.", MAX_PARAMETERS);
                return;
            }
            positional = true;
            index = (int)(n - 1);
            p++;
        } else {
            if (positional) {
                error.append(mixed);
                return;
            }
            p = digits; // the digits are flags and a field width
            index = found;
        }

        // Flags, width, precision and size, as the C library reads them. A '*' reads an
        // int argument of its own.
        bool long_modifier = false;
        bool long_double = false;
        for (int part = 0; part < 2; part++) {
            if (part == 0) {
                while (*p && strchr("-+ #0'I", *p)) p++;
            } else if (*p == '.') {
                p++;
            } else {
                break;
            }
            if (*p == '*') {
                if (positional) {
                    error.append("Widths from arguments ('*') cannot be positional.");
                    return;
                }
                if (found >= MAX_PARAMETERS) {
                    error.printf("More than %d parameters.", MAX_PARAMETERS);
                    return;
                }
                typemask[found++] = 'i';
                index = found;
                p++;
                // "*m$" takes the width from position m.
                const char* width_digits = p;
                while (is_digit(*p)) p++;
                if (p > width_digits && *p == '$') {
                    error.append("Widths from arguments ('*') cannot be positional.");
                    return;
                }
                p = width_digits;
            } else {
                const char* number = p;
                while (is_digit(*p)) p++;
                if (has_huge_number(number, (size_t)(p - number))) {
                    error.append("Field width or precision too large.");
                    return;
                }
            }
        }
        // One size modifier ("hh" and "ll" count as one); a second one is the
        // conversion character, an unknown one.
        if (*p && strchr("hlLqjzZt", *p)) {
            long_modifier = *p == 'l';
            long_double = *p == 'L';
            if ((p[0] == 'h' || p[0] == 'l') && p[1] == p[0]) p++;
            p++;
        }
        if (*p == '\0') break;
        const char type = conversion_class(*p, long_modifier, long_double);
        p++;
        if (type == 0) {
            if (p[-1] != 'm' && p[-1] != '%') {
                // Among positional parameters the C library gives an unknown conversion
                // an argument of a type of its own choosing.
                if (positional) {
                    error.append("Unknown conversion of a positional parameter.");
                    return;
                }
                unknown = true;
            }
            continue;
        }
        if (index >= MAX_PARAMETERS) {
            error.printf("More than %d parameters.", MAX_PARAMETERS);
            return;
        }
        typemask[index] = type;
        found++;
    }
    if (positional && found > 0) {
        for (int i = 0; i < found && i < MAX_PARAMETERS; i++) {
            if (typemask[i] == 0) {
                error.printf("Positional parameter %d not specified.", i);
                return;
            }
        }
    }
}

bool cbuffer_t::check_format_strings(const char* master, const char* translated) {
    if (master == nullptr || translated == nullptr) return false;
    static const char* const who = "cbuffer_t::check_format_strings";
    static cbuffer_t error;
    char master_tm[MAX_PARAMETERS + 1];
    char translated_tm[MAX_PARAMETERS + 1];

    error.clear();
    bool master_unknown;
    bool translated_unknown;
    get_format_mask(master, master_tm, master_unknown, error);
    if (error.len() > 0) {
        dbg->warning(who, "Broken master string '%s': %s", master, error.get_str());
        return false;
    }
    get_format_mask(translated, translated_tm, translated_unknown, error);
    if (error.len() > 0) {
        dbg->warning(who, "Broken translation string '%s': %s", translated, error.get_str());
        return false;
    }
    // A text with a stray percent sign is fine as plain text, but as a format it may
    // read arguments nobody can predict; texts with parameters are formats.
    if (master_tm[0] != 0 && master_unknown) {
        dbg->warning(who, "Broken master string '%s': %s", master, "Unknown conversion.");
        return false;
    }
    if (master_tm[0] != 0 && translated_unknown) {
        dbg->warning(who, "Broken translation string '%s': %s", translated, "Unknown conversion.");
        return false;
    }
    if (translated_tm[0] == 0 || master_tm[0] == 0) return true;

    for (int i = 0; i < MAX_PARAMETERS && translated_tm[i] != 0; i++) {
        if (master_tm[i] == 0) {
            dbg->warning(who, "Translation string '%s' has more parameters than master string '%s'",
                         translated, master);
            return false;
        }
        if (master_tm[i] != translated_tm[i]) {
            dbg->warning(
                who,
                "Parameter %d in translation string '%s' of '%s' has to be of type '%%%c' instead of "
                "'%%%c', Typemasks: Master = %s vs Translated = %s",
                i + 1, translated, master, master_tm[i], translated_tm[i], master_tm, translated_tm);
            return false;
        }
    }
    return true;
}
