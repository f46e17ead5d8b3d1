// Writes small valid PPM and BMP height maps (plain, RLE8 and 24-bit) as fuzzing seeds.
#include <cstdio>
#include <string>
#include <vector>

// Composes one PPM and three BMP files as byte vectors. The BMP seeds share a header builder, and
// the caller supplies palette and pixels as one block behind it.
typedef std::vector<unsigned char> bytes;

// Stores v with the low byte first; b must already reach at + 4. The cast makes negative values
// well defined: -2 becomes FE FF FF FF.
static void put32(bytes& b, size_t at, int v) {
    for (int i = 0; i < 4; i++) b[at + i] = ((unsigned)v >> (8 * i)) & 0xFF;
}

static bytes bmp(int w, int h, int bpp, int compression, int colours, const bytes& rest) {
    bytes b(54, 0);
    b[0] = 'B';
    b[1] = 'M';
    // Pixels start behind the 54 header bytes and four bytes per colour, at 62 for two colours.
    put32(b, 10, 54 + 4 * colours);
    put32(b, 18, w);
    put32(b, 22, h);
    b[28] = (unsigned char)bpp;
    put32(b, 30, compression);
    put32(b, 46, colours);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

static void write(const std::string& dir, const char* name, const bytes& b) {
    FILE* f = fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return;
    fwrite(b.data(), 1, b.size(), f);
    fclose(f);
}

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    std::string ppm = "P6\n# seed\n2 2\n255\n";
    bytes p(ppm.begin(), ppm.end());
    for (int i = 0; i < 12; i++) p.push_back((unsigned char)(i * 20));
    write(dir, "seed_ppm", p);

    bytes pal8 = {0, 0, 0, 0, 255, 255, 255, 0};
    bytes plain = pal8;
    // BMP rows are padded to four bytes, so three rows of three pixels take 12.
    plain.insert(plain.end(), {0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0});
    write(dir, "seed_bmp8", bmp(3, 3, 8, 0, 2, plain));

    bytes rle = pal8;
    rle.insert(rle.end(), {3, 1, 0, 0, 0, 2, 1, 0, 2, 0, 0, 0, 0, 3, 1, 0, 1, 0, 0, 1});
    write(dir, "seed_rle8", bmp(3, 3, 8, 1, 2, rle));

    bytes rgb = {0, 0, 0, 255, 255, 255, 0, 0, 10, 20, 30, 40, 50, 60, 0, 0};
    // A negative height means rows run from top to bottom.
    write(dir, "seed_bmp24", bmp(2, -2, 24, 0, 0, rgb));
    return 0;
}
