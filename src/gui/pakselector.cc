#include "gui/pakselector.h"

#include <algorithm>
#include <dirent.h>

#include "dataobj/environment.h"
#include "jorevent.h"
#include "jorsys.h"

bool pakselector_t::infowin_event(const event_t* ev) {
    if (ev->ev_class != EV_WINDOW || ev->ev_code != WINCODE_OPEN) return false;
    entries.clear();
    if (DIR* dir = opendir(".")) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name == "." || name == "..") continue;
            struct stat st;
            if (dr_stat((name + "/ground.Outside.pak").c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                entries.push_back(name + "/");
            }
        }
        closedir(dir);
    }
    std::sort(entries.begin(), entries.end());
    if (!entries.empty() && env_t::objfilename.empty()) env_t::objfilename = entries.front();
    return true;
}
