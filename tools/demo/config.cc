// The demo set's configuration files: config/speedbonus.tab, the reference speeds per way
// type over the years that fast transport is paid against, and config/menuconf.tab, the game's
// own menu (icons, keys and toolbars) copied as it is.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "demo/demo_pakset.h"

bool write_demo_config(const demo_pakset_t& set) {
    const std::string tab = "# Reference speeds in km/h: year,speed[,year,speed]\n"
                            "road=1900,30,1950,60,2000,90\n"
                            "track=1850,40,1900,80,1950,120,2000,200\n"
                            "water=1850,15,1950,30,2000,40\n"
                            "air=1920,150,1960,500,2000,800\n"
                            "monorail_track=1950,100,2000,180\n"
                            "maglev_track=1980,250,2020,400\n"
                            "tram_track=1880,20,1950,50\n"
                            "narrowgauge_track=1870,30,1950,60\n";
    const std::vector<uint8> bytes(tab.begin(), tab.end());
    if (!set.write_file("config/speedbonus.tab", bytes)) return false;
    std::ifstream menu_file(JOR_MENUCONF_FILE, std::ios::binary);
    if (!menu_file) {
        fprintf(stderr, "cannot read %s\n", JOR_MENUCONF_FILE);
        return false;
    }
    const std::vector<uint8> menu((std::istreambuf_iterator<char>(menu_file)),
                                  std::istreambuf_iterator<char>());
    return set.write_file("config/menuconf.tab", menu);
}
