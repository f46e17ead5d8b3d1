#include "jormain.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dataobj/environment.h"
#include "jorsys.h"
#include "jorversion.h"

int jorv_main(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        if (!strcmp(argv[i], "-h") || !strcmp(argv[i], "-?") || !strcmp(argv[i], "-help") ||
            !strcmp(argv[i], "--help")) {
            printf("%s\nusage: jorvalund [options]\n", JOR_TITLE);
            return 0;
        }
    }
    env_t::init();

    // The user folder keeps the stored environment; the rest of the start-up (pak set,
    // window, world) builds on this.
    const std::string user_dir = dr_query_homedir();
    for (const char* sub : {"maps", "save", "screenshot"}) dr_mkdir((user_dir + sub).c_str());
    const std::string settings_file = user_dir + "settings.xml";
    env_t::read_settings_xml(settings_file.c_str());

    printf("%s\n", JOR_TITLE);

    env_t::write_settings_xml(settings_file.c_str());
    return 0;
}
