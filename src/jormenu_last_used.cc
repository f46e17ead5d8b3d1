#include "jormenu_last_used.h"

toolbar_last_used_t* toolbar_last_used_t::last_used_tools = nullptr;
