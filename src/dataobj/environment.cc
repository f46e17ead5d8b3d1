#include "dataobj/environment.h"

uint8 env_t::verbose_debug = 0;
uint8 env_t::num_threads = 4;
