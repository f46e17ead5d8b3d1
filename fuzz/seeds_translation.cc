// Writes small language files (UTF-8, Latin-2 with font line, with a byte-order mark) as seeds.
#include <cstdio>
#include <string>

// Writes five language files byte for byte, each through one helper that opens, fills and closes a
// file in the given directory. A file that cannot be opened is skipped and the others are still
// written.
static void write(const std::string& dir, const char* name, const std::string& text) {
    FILE* f = fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    // The literal is split after \xA7 because a hex escape takes in every hex digit that follows,
    // and the E of English is one.
    write(dir, "seed_utf8",
          "\xC2\xA7"
          "English\n#comment\nHello\nHi\n%s trains\n%s Z\xC3\xBCge\nA\\nB\nC\\nD\n"
          "%1$s and %2$d\n%2$d und %1$s\n%s\nx %s\n%d\n%d!\n");
    // The bytes A3 F3 are not valid UTF-8, so this text can only be read as a single-byte
    // encoding.
    write(dir, "seed_latin2",
          "Polski\nx\nPROP_FONT_FILE\nprop-latin2.fnt\nCity\n\xA3\xF3"
          "dz\n%d\n%d szt.\n");
    write(dir, "seed_bom",
          "\xEF\xBB\xBF\xC2\xA7"
          "Deutsch\nStra\xC3\x9F"
          "e\nStreet\n");
    write(dir, "seed_formats",
          "\xC2\xA7"
          "Deutsch\nPROP_FONT_FILE\nmissing.bdf;../etc/passwd;/abs.bdf;prop.fnt\nSEP_THOUSAND\n.\n"
          "SEP_THOUSAND_EXPONENT\n4\nSEP_FRACTION\n,\nLARGE_NUMBER_STRING\nMio.\nLARGE_NUMBER_VALUE\n1e6\n");
    write(dir, "seed_zero_large",
          "\xC2\xA7"
          "Zero\nSEP_THOUSAND_EXPONENT\n-7\nLARGE_NUMBER_STRING\nG\nLARGE_NUMBER_VALUE\n0\n");
    return 0;
}
