// Writes address texts as seeds: ban ranges with a peer each, host and port forms, and IPv6.
#include <string>
#include <vector>

#include "seed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::vector<std::string> seeds = {"192.168\n192.168.4.5",
                                            "10.1.2.3\n10.1.2.4",
                                            "300.1.2.3.4.5\n1",
                                            "[::1]:2000",
                                            "[::1]",
                                            "example.org:13353",
                                            "host",
                                            ":2000",
                                            "\n"};
    return write_seed_files(argv[1], seeds);
}
