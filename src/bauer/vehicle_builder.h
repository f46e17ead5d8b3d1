// The vehicle builder's registry of vehicle descriptors by way type. So far the speed bonus
// table of the pak set.
#pragma once

#include <string>

class vehicle_builder_t {
public:
    // Reads pak_folder + "config/speedbonus.tab"; false when the pak set has none.
    static bool speedbonus_init(const std::string& pak_folder);
};
