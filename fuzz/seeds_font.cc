// Writes one small font of each format into the folder given as argv[1].
#include <cstdio>
#include <string>

namespace {

// Three fonts are put together in memory, two as text and one as a byte table, and each goes to
// its file through one helper. Binary mode keeps the bytes as they are on every platform.
void write(const std::string& path, const std::string& content) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return;
    fwrite(content.data(), 1, content.size(), f);
    fclose(f);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = std::string(argv[1]) + "/";
    write(dir + "seed_bdf",
          "STARTFONT 2.1\nFONT seed\nSIZE 10 72 72\nFONTBOUNDINGBOX 10 12 0 -2\nCHARS 3\n"
          "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 5 7 0 "
          "0\nBITMAP\n20\n50\n88\nF8\n88\n88\n88\n"
          "ENDCHAR\n"
          "STARTCHAR W\nENCODING 87\nDWIDTH 11 0\nBBX 10 3 1 -1\nBITMAP\n8040\n8840\n7780\nENDCHAR\n"
          "STARTCHAR big\nENCODING 1000\nDWIDTH 4 0\nBBX 3 2 0 0\nBITMAP\nE0\nA0\nENDCHAR\nENDFONT\n");
    write(dir + "seed_hex", "0041:1824427E424242\n0042:FE8282FC8282FC\n");
    // The size is 512 + 256 * 10: two tables of 256 bytes, then ten bytes for each character.
    std::string fnt(3072, '\0');
    for (int c = 33; c < 128; c++) {
        fnt[c] = 5;
        fnt[256 + c] = 6;
        // For 'A' (65) row 4 lands at 512 + 650 + 4 = 1166, and 260 is cut to the byte 4. Rows 0
        // and 9 stay zero.
        for (int row = 1; row < 9; row++) fnt[512 + 10 * c + row] = (char)(c * row);
    }
    write(dir + "seed_fnt", fnt);
    return 0;
}
