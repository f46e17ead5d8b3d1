// Writes starting inputs for fuzz_window_inputs: jump texts, chat lines and records of the
// minimap window and the mailbox with indices past their lists.
#include <cstdio>
#include <string>

namespace {

bool write(const std::string& name, const std::string& bytes) {
    FILE* f = fopen(name.c_str(), "wb");
    if (!f) return false;
    fwrite(bytes.data(), 1, bytes.size(), f);
    return fclose(f) == 0;
}

std::string be32(int v) {
    std::string s;
    for (int i = 3; i >= 0; i--) s += (char)((unsigned)v >> (8 * i) & 0xFF);
    return s;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string seeds[] = {
        std::string(1, '\0') + "10,20",
        std::string(1, '\0') + "65539,-1",
        std::string(1, '\0') + "x,5",
        std::string(1, '\1') + std::string(254, 'a') + "\xc3\xa4\xc3\xa4",
        std::string(1, '\1') + "hello",
        std::string(1, '\2') + "\x0f" + be32(0x100001) + be32(40) + be32(1) + be32(500) + be32(400) +
            be32(0) + be32(0) + be32(12) + be32(40) + be32(-2),
        std::string(1, '\3') + be32(300) + be32(250) + be32(0) + be32(0) + be32(30) + "typed",
        std::string(1, '\3') + be32(300) + be32(250) + be32(0) + be32(0) + be32(-4),
    };
    int n = 0;
    for (const std::string& s : seeds)
        if (!write(dir + "/seed_" + std::to_string(n++), s)) return 1;
    return 0;
}
