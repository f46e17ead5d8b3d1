// A city: its buildings, growth and passenger generation. So far the city rules of the pak set.
#pragma once

#include <string>

class stadt_t {
public:
    // Reads pak_folder + "config/cityrules.tab"; false when the pak set has none (the built-in
    // rules stay).
    static bool cityrules_init(const std::string& pak_folder);
};
