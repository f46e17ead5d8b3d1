#include "jorcity.h"

#include "dataobj/tabfile.h"
#include "jordebug.h"

bool stadt_t::cityrules_init(const std::string& pak_folder) {
    tabfile_t cityconf;
    const std::string path = pak_folder + "config/cityrules.tab";
    if (!cityconf.open(path.c_str())) {
        dbg->warning("stadt_t::cityrules_init()", "Can't read cityrules from %s", path.c_str());
        return false;
    }
    return true;
}
