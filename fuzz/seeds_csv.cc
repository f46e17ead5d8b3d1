// Writes starting inputs for fuzz_csv: quoting, doubled quotes and line-end forms.
#include <string>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string seeds[] = {
        "a,b,c\nd,e\n",   "a,\"b,c\",\"say \"\"hi\"\"\",\" x\",5",
        "\"a\"\r\nb",     "a\r\nb",
        "a,,b,",          "\"abc\"x",
        "\"unterminated", "name,players,pak\n\"server one\",4,pak64\n",
    };
    return write_seed_files(argv[1], seeds);
}
