// The number of a registered image: its index in the renderer's image table.
// All bits set is the invalid number, which every drawing routine ignores.
#pragma once

#include "jortypes.h"

typedef uint32 image_id;

constexpr image_id IMG_EMPTY = 0xFFFFFFFFu;
