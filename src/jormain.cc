#include "jormain.h"

#include <cstdio>
#include <cstring>

#include "jorversion.h"

int jorv_main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "-h") || !strcmp(argv[i], "-?") || !strcmp(argv[i], "-help") ||
            !strcmp(argv[i], "--help")) {
            printf("%s\nusage: jorvalund [options]\n", JOR_TITLE);
            return 0;
        }
    }
    printf("%s\n", JOR_TITLE);
    return 0;
}
