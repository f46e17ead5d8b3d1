// Writes starting inputs for fuzz_format_strings into the folder given as argv[1].
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const char* seeds[] = {
        "\x00one %s",        "\x01%d Zuege",    "\x02%2$d und %1$s",    "\x82%1$s %1$s",
        "\x83%3$s%2$s%1$s",  "\x04%.2f %s %5d", "\x85%1$-9s|%2$+05d%%", "\x05%c%lu%s%s",
        "\x80%1$s %10$s %x", "\x02%%d%s",       "\x03%*d %s %s",        "\x01%ls",
        "\x81%1$*d",         "\x84%9$s",        "\x02%1$s %3$s",
    };
    int n = 0;
    for (const char* seed : seeds) {
        // The selector byte may be 0, so the length is the rest plus one.
        const std::string body = std::string(1, seed[0]) + std::string(seed + 1);
        const std::string path = std::string(argv[1]) + "/seed_" + std::to_string(n++);
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return 1;
        fwrite(body.data(), 1, body.size(), f);
        fclose(f);
    }
    return 0;
}
