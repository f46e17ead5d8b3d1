// Writes starting inputs for fuzz_squirrel_regexp: pattern, newline, text.
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "[a-z]+[0-9]*\nabc123", "^(cat|dog)s?$\ncats",    "(\\w+)@(\\w+)\nmail: joe@host now",
        "a{2,3}b\naaab",        "\\m()\nf(a(b)c) tail",   "((a)(b))+\nababab",
        "(?:ab)+(c)\nababc",    "[^0-9].\\b\\s\\d\na1 2", "a*a|b?c{1,}\\.x$\naac.x",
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
