// Writes starting inputs for fuzz_reposition: offset files with comments, defaults and short lines.
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const char* seeds[] = {
        "# offsets\ndefault_offset=2,-3\ntram_a=5,6\nbus=1,2\n",
        "default_offset =2,-3\ntram_a=5\ntram_b=5,6,7\n=1,2\n,\n=\n",
        "bus= 1, -2\nbus=99999,-99999\nlong_name_of_a_vehicle_descriptor=0,0\n",
    };
    int n = 0;
    for (const char* s : seeds) {
        std::ofstream out(std::string(argv[1]) + "/seed_" + std::to_string(n++), std::ios::binary);
        out << s;
    }
    return 0;
}
