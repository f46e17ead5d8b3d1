// Writes packets of one and of two checklists, and a cut one, as seeds.
#include <cstdio>
#include <string>

#include "network/checklist.h"
#include "network/memory_rw.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    unsigned char buf[20];
    memory_rw_t w(buf, sizeof(buf), true);
    checklist_t(0xDEADBEEF, 12, 3, 400).rdwr(&w);
    checklist_t(1, 2, 3, 4).rdwr(&w);
    const size_t lengths[3] = {10, 20, 7};
    for (int i = 0; i < 3; i++) {
        FILE* out = fopen((dir + "/checklist_" + std::to_string(i)).c_str(), "wb");
        if (!out) return 1;
        fwrite(buf, 1, lengths[i], out);
        fclose(out);
    }
    return 0;
}
