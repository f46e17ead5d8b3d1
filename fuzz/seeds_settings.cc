// Writes settings.xml files of the current and of older versions, and a settings-only default.sve,
// as fuzzing seeds.
#include <string>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    env_t::init();
    const std::string dir = argv[1];
    const char* versions[] = {"0.120.8.22", "0.112.3", "0.102.2", "0.99.7"};
    int n = 0;
    for (const char* version : versions) {
        for (loadsave_t::mode_t mode : {loadsave_t::xml, loadsave_t::binary}) {
            loadsave_t file;
            const std::string path = dir + "/seed_settings_" + std::to_string(n++);
            if (!file.wr_open(path.c_str(), mode, "settings only/", version)) continue;
            env_t::rdwr(&file);
            env_t::default_settings.rdwr(&file);
            file.close();
        }
    }
    // The settings-only stream that starting a new world writes as default.sve.
    loadsave_t file;
    const std::string path = dir + "/seed_settings_default_sve";
    if (file.wr_open(path.c_str(), loadsave_t::binary, "settings only/", "0.120.8.22")) {
        env_t::default_settings.rdwr(&file);
        file.close();
    }
    return 0;
}
