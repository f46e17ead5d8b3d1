// jorsq FILE.nut: runs a script in a fresh VM with the standard libraries; print goes to stdout.
// Exits 0, or 1 after a compile error or an uncaught runtime error.
#include <cstdio>
#include <string>

#include "squirrel/sqharness.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: jorsq FILE.nut\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        fprintf(stderr, "jorsq: cannot open %s\n", argv[1]);
        return 1;
    }
    std::string src;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) src.append(buf, n);
    fclose(f);
    SQHarnessResult r = sq_harness_run(
        src, argv[1], [](const char* s, size_t len) { fwrite(s, 1, len, stdout); },
        [](const char* s, size_t len) { fwrite(s, 1, len, stderr); });
    fflush(stdout);
    return r.exit_code;
}
