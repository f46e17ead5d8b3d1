// Translation formats are outside input: checking them and formatting with them must
// never crash or read outside its arrays. Input: a selector byte, then the translation.
#include <cstddef>
#include <cstdint>
#include <string>

#include "dataobj/environment.h"
#include "utils/cbuffer.h"

// The sanitizer's own printf argument check reads past the end of a format that ends
// inside a conversion ("...%l"), which the C library handles; bad argument reads still
// fault on their own.
extern "C" const char* __asan_default_options() {
    return "check_printf=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    env_t::verbose_debug = 0;
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* translated = text.c_str();

    // Both roles: the text as master and as translation of itself.
    cbuffer_t::check_format_strings(translated, translated);
    cbuffer_t::check_format_strings(translated, "%s %d");

    // A translation that passes the check is used with the master's arguments.
    static const char* const masters[] = {"%s", "%d", "%s %d", "%d %s %s", "%f %s %d", "%c%lu%s%s"};
    const char* master = masters[selector % (sizeof(masters) / sizeof(masters[0]))];
    if (cbuffer_t::check_format_strings(master, translated)) {
        cbuffer_t buf;
        switch (selector % 6) {
        case 0:
            buf.printf(translated, "one");
            break;
        case 1:
            buf.printf(translated, 42);
            break;
        case 2:
            buf.printf(translated, "two", -7);
            break;
        case 3:
            buf.printf(translated, 3, "x", "y");
            break;
        case 4:
            buf.printf(translated, 2.5, "z", 9);
            break;
        default:
            buf.printf(translated, 'c', 123456789ul, "a", "b");
            break;
        }
    }

    // Any positional format, given as many text arguments as it may ask for.
    if (selector & 0x80) {
        const std::string positional = "%1$s" + text;
        cbuffer_t buf;
        buf.printf(positional.c_str(), "a", "bb", "ccc", "dddd", "e", "f", "g", "h", "i");
    }
    return 0;
}
