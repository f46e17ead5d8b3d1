/*
 * Opens config/speedbonus.tab under the given folder, which must end in a separator; a failure is
 * logged and returned as false.
 */
#include "bauer/vehicle_builder.h"

#include "dataobj/tabfile.h"
#include "jordebug.h"

bool vehicle_builder_t::speedbonus_init(const std::string& pak_folder) {
    tabfile_t bonusconf;
    const std::string path = pak_folder + "config/speedbonus.tab";
    if (!bonusconf.open(path.c_str())) {
        dbg->warning("vehicle_builder_t::speedbonus_init()", "Can't read speedbonus from %s", path.c_str());
        return false;
    }
    return true;
}
