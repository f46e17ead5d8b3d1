#include "dataobj/environment.h"

uint8 env_t::verbose_debug = 0;
std::string env_t::fontname = "font/prop.fnt";
