// Number and money texts with the current language's separators, plus small text helpers.
// The separators and make_single_line_string's result are process-wide: main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

void set_thousand_sep(char c);
void set_fraction_sep(char c);
char get_fraction_sep();
// Digits per group; a value of 0 or below means 3.
void set_thousand_sep_exponent(int n);
// Amounts above 1000 times value are shown divided by value with text as suffix.
// The text is not copied: it must outlive every later formatting call.
void set_large_amout(const char* text, double value);
const char* get_large_money_string();

// Writes value (in currency units) grouped, with the currency sign; very large amounts
// are abbreviated with the large-number suffix. out must hold the whole text.
void money_to_string(char* out, double value, bool show_decimal = true);
// Writes value grouped with the given count of decimals (none when decimals < 1).
void number_to_string(char* out, double value, int decimals);
// As number_to_string, shortened to max_length characters where possible: first the
// decimals go, then the value is shown in large-number units with the suffix.
void number_to_string_fit(char* out, double value, int decimals, int max_length);

// Up to number_of_lines lines of text on one line of at most 62 characters, every run of
// blanks, line breaks and control characters made one space. Returns a static array that
// the next call overwrites.
const char* make_single_line_string(const char* text, int number_of_lines);

// strncpy of n bytes that always terminates dest (dest[n - 1] is 0); nothing for n 0.
void tstrncpy(char* dest, const char* src, size_t n);
// Removes trailing characters with codes 1 to 32 in place; returns text.
char* rtrim(char* text);
// Pointer past the leading characters with codes 1 to 32.
const char* ltrim(const char* text);
// Copy of text without leading and trailing spaces and tabs (line breaks stay).
std::string trim(const std::string& text);
// The rest of text after prefix when text begins with it, else null.
const char* strstart(const char* text, const char* prefix);
// True for null or "".
inline bool strempty(const char* text) {
    return text == nullptr || *text == '\0';
}

// Whether name may be joined to a folder without leaving it: not absolute, no ".." part, no NUL.
// The empty name is safe (it names the folder itself).
bool is_safe_relative_path(std::string_view name);
