// Writes BDF headers as seeds: full Unicode, too few characters, another registry, no CHARS.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const char* seeds[] = {
        "STARTFONT 2.1\nCHARSET_REGISTRY \"ISO10646\"\nCHARS 6001\n",
        "STARTFONT 2.1\nCHARSET_REGISTRY \"ISO10646\"\nCHARS 6000\n",
        "STARTFONT 2.1\nCHARSET_REGISTRY \"ISO8859\"\nchars 9000\n",
        "STARTFONT 2.1\nCHARSET_REGISTRY \"ISO10646\"\nENDFONT\n",
    };
    for (size_t i = 0; i < sizeof(seeds) / sizeof(seeds[0]); i++) {
        FILE* out = fopen((dir + "/bdf_" + std::to_string(i)).c_str(), "wb");
        if (!out) return 1;
        fputs(seeds[i], out);
        fclose(out);
    }
    return 0;
}
