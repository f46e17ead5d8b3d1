// Writes answer streams of the pak-set comparison as seeds: a walk with equal, different and
// unknown objects ending in the last answer, a busy server, and a walk cut inside a digest.
#include <string>
#include <vector>

#include "network/checksum.h"
#include "network/memory_rw.h"
#include "seed_files.h"

namespace {
// One NWC_PAKSETINFO packet: header, client id 0, flag, name, digest of value when given.
std::string answer(int flag, const std::string& name, int value) {
    std::string payload = std::string(4, '\0');
    payload += char(flag);
    payload += char(name.size() & 0xFF);
    payload += char(name.size() >> 8);
    payload += name;
    payload += char(value >= 0 ? 1 : 0);
    if (value >= 0) {
        checksum_t c;
        c.input(uint32(value));
        c.finish();
        uint8 digest[64];
        memory_rw_t rw(digest, sizeof(digest), true);
        c.rdwr(&rw);
        payload.append((const char*)digest, 20);
    }
    const size_t size = payload.size() + 6;
    std::string out;
    out += char(size & 0xFF);
    out += char(size >> 8);
    out += char(1);
    out += char(0);
    out += char(10);
    out += char(0);
    return out + payload;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    std::vector<std::string> seeds;
    seeds.push_back(answer(11, "pakset", 7) + answer(12, "GOOcoal", 0) + answer(12, "GOOroad", 9) +
                    answer(12, "WAY<b>&", 3) + answer(19, "", -1));
    seeds.push_back(answer(10, "", -1));
    const std::string cut = answer(11, "pakset", 7) + answer(12, "GOOoak", 2);
    seeds.push_back(cut.substr(0, cut.size() - 7));
    return write_seed_files(argv[1], seeds);
}
