#include "pakwriter/pak_draw.h"
