/*
 * Numbers become text in two steps: snprintf prints them plainly, then group_digits copies the
 * integer part with separators and the caller adds fraction or suffix. The separators, group size
 * and large-number unit are shared static state read at each call, so a language change affects
 * the next text. The split relies on snprintf writing '.' as the decimal point. The remaining
 * functions are independent helpers for trimming, cutting and checking text.
 */
#include "utils/jorstring.h"

#include <cstdio>
#include <cstring>

static char thousand_sep = ',';
static char fraction_sep = '.';
static int thousand_sep_exponent = 3;
// Far beyond any amount, so nothing is abbreviated until a language asks for it.
static double large_number_factor = 1e99;
static const char* large_number_string = "M";

void set_thousand_sep(char c) {
    thousand_sep = c;
}
void set_fraction_sep(char c) {
    fraction_sep = c;
}
char get_fraction_sep() {
    return fraction_sep;
}
void set_thousand_sep_exponent(int n) {
    // group_digits takes remainders by this number, so zero must not get through.
    thousand_sep_exponent = n > 0 ? n : 3;
}

void set_large_amout(const char* text, double value) {
    large_number_string = text;
    large_number_factor = value;
}

const char* get_large_money_string() {
    return large_number_string;
}

// Copies the sign and integer digits of a printed number from src to out, grouped.
// Returns the end of out (not terminated) and sets *rest to the first character after
// the integer part (the fraction point or the end).
static char* group_digits(char* out, const char* src, const char** rest) {
    // The sign goes first so that it is not counted as a digit.
    if (*src == '-') *out++ = *src++;
    size_t k = strcspn(src, ".");
    size_t e = (size_t)thousand_sep_exponent;
    size_t first = k % e;
    for (size_t i = 0; i < k; i++) {
        // For "1234567", k is 7 and first is 1, so separators go before digits 1 and 4: 1,234,567.
        // Adding e keeps the unsigned difference from wrapping while i is below first, and i > 0
        // prevents a leading separator.
        if (i > 0 && (i + e - first) % e == 0) *out++ = thousand_sep;
        *out++ = src[i];
    }
    *rest = src + k;
    return out;
}

void number_to_string(char* out, double value, int decimals) {
    char tmp[128];
    if (decimals < 1) {
        snprintf(tmp, sizeof(tmp), "%.0f", value);
    } else {
        snprintf(tmp, sizeof(tmp), "%.*f", decimals, value);
    }
    const char* rest;
    char* p = group_digits(out, tmp, &rest);
    // Text without a point, such as a value printed with no decimals, is complete at this stage.
    if (*rest == '.') {
        *p++ = fraction_sep;
        rest++;
        size_t n = strlen(rest);
        memcpy(p, rest, n);
        p += n;
    }
    *p = '\0';
}

void money_to_string(char* out, double value, bool show_decimal) {
    char tmp[128];
    // With a factor of 1e6 and suffix "M", 2.5e9 is above the limit of 1e9 and becomes 2,500M$.
    // Exactly 1e9, and any negative value, is written in full.
    const bool large = value > 1000.0 * large_number_factor;
    if (large) {
        snprintf(tmp, sizeof(tmp), "%.1f", value / large_number_factor);
    } else {
        // Two decimals are printed whatever show_decimal says, so rest[1] and rest[2] exist
        // whenever there is a point.
        snprintf(tmp, sizeof(tmp), "%.2f", value);
    }
    const char* rest;
    char* p = group_digits(out, tmp, &rest);
    if (large) {
        size_t n = strlen(large_number_string);
        memcpy(p, large_number_string, n);
        p += n;
    } else if (show_decimal && *rest == '.') {
        *p++ = fraction_sep;
        *p++ = rest[1];
        *p++ = rest[2];
    }
    *p++ = '$';
    *p = '\0';
}

void number_to_string_fit(char* out, double value, int decimals, int max_length) {
    char tmp[160];
    number_to_string(tmp, value, decimals);
    const int len = (int)strlen(tmp);
    if (len <= max_length) {
        strcpy(out, tmp);
        return;
    }
    // Cuts the fraction and its separator without rounding: "1,234.56" with max_length 5 becomes
    // "1,234".
    if (decimals > 0 && len - decimals - 1 <= max_length) {
        const int keep = len - decimals - 1;
        memcpy(out, tmp, (size_t)keep);
        out[keep] = '\0';
        return;
    }
    number_to_string(tmp, value / large_number_factor, 2);
    int n = (int)strlen(tmp);
    // Drops the separator and both decimals. With a factor of 1e6 and suffix "M", 12345678 gives
    // "12.35M" for max_length 6 and "12M" for 5. The result can still be longer than max_length.
    if (n + (int)strlen(large_number_string) > max_length && n >= 3) n -= 3;
    memcpy(out, tmp, (size_t)n);
    strcpy(out + n, large_number_string);
}

const char* make_single_line_string(const char* text, int number_of_lines) {
    static char buffer[64];
    // Every character below '!' counts as a gap, so tabs and other control characters
    // fold into one space like blanks (instead of each one producing a space).
    auto is_gap = [](char c) { return c != '\0' && (unsigned char)c <= ' '; };
    size_t n = 0;
    if (text) {
        // Leading gaps are dropped without using up a line.
        while (is_gap(*text)) text++;
        // Stopping at 62 leaves room in the buffer for the terminator.
        while (*text != '\0' && number_of_lines > 0 && n < 62) {
            if (!is_gap(*text)) {
                buffer[n++] = *text++;
                continue;
            }
            while (is_gap(*text)) {
                // Each line break counts although the run yields one space: "a\n\nb" gives "a" for
                // two lines and "a b" for three.
                if (*text == '\n') number_of_lines--;
                text++;
            }
            buffer[n++] = ' ';
        }
    }
    // The limit may cut a UTF-8 character; drop its first bytes rather than show a
    // broken glyph.
    size_t lead = n;
    while (lead > 0 && n - lead < 4 && ((unsigned char)buffer[lead - 1] & 0xC0) == 0x80) lead--;
    // lead now stands just behind the last character's first byte. If that byte announces three
    // bytes and only two were copied, both go; a complete character stays.
    if (lead > 0 && ((unsigned char)buffer[lead - 1] & 0xC0) == 0xC0) {
        const unsigned char c = (unsigned char)buffer[lead - 1];
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (n - (lead - 1) < length) n = lead - 1;
    }
    while (n > 0 && buffer[n - 1] == ' ') n--;
    buffer[n] = '\0';
    return buffer;
}

void tstrncpy(char* dest, const char* src, size_t n) {
    if (n == 0) return;
    // strncpy fills the rest of dest with zeros, so all n bytes must be writable.
    strncpy(dest, src, n);
    dest[n - 1] = '\0';
}

static bool is_trimmed(char c) {
    // Without the cast, bytes from 128 up could count as negative and be trimmed, which would
    // damage UTF-8 text.
    return c != '\0' && (unsigned char)c <= ' ';
}

char* rtrim(char* text) {
    size_t n = strlen(text);
    while (n > 0 && is_trimmed(text[n - 1])) n--;
    text[n] = '\0';
    return text;
}

const char* ltrim(const char* text) {
    while (is_trimmed(*text)) text++;
    return text;
}

std::string trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    // Only blanks, or nothing at all: there is no last character to measure to.
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

const char* strstart(const char* text, const char* prefix) {
    const size_t n = strlen(prefix);
    // A text shorter than prefix differs at its terminator, so nothing past it is read. An empty
    // prefix returns text itself.
    return strncmp(text, prefix, n) == 0 ? text + n : nullptr;
}

bool is_safe_relative_path(std::string_view name) {
    if (!name.empty() && name.front() == '/') return false;
    if (name.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // Running up to and including size() also checks an empty last part, as after a trailing
    // slash. Only whole parts count: "a/../b" is refused, "a..b" passes.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}
