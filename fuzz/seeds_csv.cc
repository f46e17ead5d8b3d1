// Writes starting inputs for fuzz_csv: quoting, doubled quotes and line-end forms.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "a,b,c\nd,e\n",   "a,\"b,c\",\"say \"\"hi\"\"\",\" x\",5",
        "\"a\"\r\nb",     "a\r\nb",
        "a,,b,",          "\"abc\"x",
        "\"unterminated", "name,players,pak\n\"server one\",4,pak64\n",
    };
    int n = 0;
    for (const std::string& s : seeds) {
        const std::string path = std::string(argv[1]) + "/seed" + std::to_string(n++);
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return 1;
        fwrite(s.data(), 1, s.size(), f);
        fclose(f);
    }
    return 0;
}
