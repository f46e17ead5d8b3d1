// Writes starting inputs for fuzz_image: a few well-formed images in its input format.
#include <cstdio>
#include <string>
#include <vector>

#include "display/rle_codec.h"

namespace {

// Lays out each seed as 16 header bytes followed by the encoded image, with 16-bit values stored
// low byte first. The main part varies step and flags over one 16 by 12 pattern, then adds two
// tiny images with other sizes and offsets.
void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void write_seed(const std::string& folder, int index, unsigned flags, int step, int w, int h, int x, int y,
                const std::vector<PIXVAL>& pixels) {
    std::vector<unsigned char> out = {static_cast<unsigned char>(flags), static_cast<unsigned char>(step), 3,
                                      2};
    put16(out, unsigned(w));
    put16(out, unsigned(h));
    // The mask keeps the low 16 bits of a negative offset, so -3 is stored as FD FF.
    put16(out, unsigned(x) & 0xFFFF);
    put16(out, unsigned(y) & 0xFFFF);
    put16(out, 40);
    put16(out, 30);
    std::vector<PIXVAL> words(rle_codec_t::max_encoded_words(w, h) + 1);
    // The buffer is allocated for the largest encoding first, then cut to the word count that
    // encode returns.
    words.resize(rle_codec_t::encode(pixels.data(), w, h, 0x73FE, words.data()));
    for (PIXVAL v : words) put16(out, v);
    const std::string name = folder + "/seed" + std::to_string(index);
    if (FILE* f = fopen(name.c_str(), "wb")) {
        fwrite(out.data(), 1, out.size(), f);
        fclose(f);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string folder = argv[1];
    int index = 0;
    for (int step : {0, 3, 6, 9}) {
        std::vector<PIXVAL> px(16 * 12);
        for (size_t i = 0; i < px.size(); i++) {
            const int x = int(i % 16), y = int(i / 16);
            // Diagonals hold the value also passed to encode. The top three and bottom two rows
            // start from 0x8000 or above, while the middle stays below it: x 15, y 9 gives 0x3D26.
            px[i] = (x + y) % 5 == 0 ? 0x73FE
                    : y < 3          ? PIXVAL(0x8000 + x % 16)
                    : y > 9          ? PIXVAL(0x8020 + (x * 40) + y)
                                     : PIXVAL(x << 10 | y << 5 | (x ^ y));
        }
        // Flags are 3, or 7 for step 6.
        write_seed(folder, index++, 1 | 2 | (step == 6 ? 4 : 0), step, 16, 12, -3, 2, px);
    }
    write_seed(folder, index++, 0, 3, 3, 1, 0, 0, {0x73FE, 0x73FE, 0x73FE});
    write_seed(folder, index++, 1, 0, 1, 1, 5, -5, {0x1234});
    return 0;
}
