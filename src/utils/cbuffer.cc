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

// The length of the placeholder body after "%n$" (flags and the conversion), or 0 when
// it does not end in a known conversion.
static size_t placeholder_length(const char* p) {
    size_t n = strspn(p, SPEC_CHARS);
    if (p[n] == '\0' || !strchr(SPEC_CONVERSIONS, p[n])) return 0;
    return n + 1;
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
        const char key[4] = {'%', (char)('0' + i), '$', '\0'};
        const char* at = strstr(format, key);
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
    const size_t estimate = (size_t)printed_len + strlen(format);
    if (result_len >= n) return (int)(estimate > result_len ? estimate : result_len);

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
    const bool positional = strstr(format, "%1$") != nullptr;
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

// Records the class letter of every conversion of format by position into typemask;
// problems are appended to error.
static void get_format_mask(const char* format, char* typemask, cbuffer_t& error) {
    memset(typemask, 0, MAX_PARAMETERS + 1);
    int found = 0;
    bool positional = false;
    const char* p = format;
    while ((p = strchr(p, '%')) != nullptr) {
        p++;
        char* end;
        const long n = strtol(p, &end, 10);
        p = end;
        int index;
        if (n <= 0) {
            if (positional) {
                error.append("Either all or no parameters have to be positional.");
                return;
            }
            index = found;
        } else if (*p == '$') {
            if (found > 0 && !positional) {
                error.append("Either all or no parameters have to be positional.");
                return;
            }
            positional = true;
            index = n > MAX_PARAMETERS ? MAX_PARAMETERS : (int)(n - 1);
            p++;
        } else {
            index = found;
        }
        while (*p && !strchr("cCdDeEfFgGiIoOsSuUxXpPnN \t\n", *p)) p++;
        if (*p == '\0') break;
        char type = 0;
        switch (*p) {
        case 'c':
        case 'C':
            type = 'c';
            break;
        case 'd':
        case 'D':
        case 'i':
        case 'I':
        case 'o':
        case 'O':
        case 'u':
        case 'U':
        case 'x':
        case 'X':
            type = 'i';
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            type = 'f';
            break;
        case 's':
        case 'S':
            type = 's';
            break;
        case 'p':
        case 'P':
            type = 'p';
            break;
        case 'n':
        case 'N':
            type = 'n';
            break;
        default:
            break; // a blank ends the spec without a conversion
        }
        p++;
        if (type == 0) continue;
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
    get_format_mask(master, master_tm, error);
    if (error.len() > 0) {
        dbg->warning(who, "Broken master string '%s': %s", master, error.get_str());
        return false;
    }
    get_format_mask(translated, translated_tm, error);
    if (error.len() > 0) {
        dbg->warning(who, "Broken translation string '%s': %s", translated, error.get_str());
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
