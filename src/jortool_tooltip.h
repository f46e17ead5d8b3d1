// Tooltip texts of the tools: a translated name, alone or followed by a price. The text lives
// in one buffer until the next call, so a caller copies it before asking another tool.
#pragma once

#include "jortypes.h"

namespace tool_tooltip {
// The translation of name.
const char* plain(const char* name);
// The translation of name, ", " and the money text of -cost / 100.
const char* with_price(const char* name, sint64 cost);
// The translation of format with its first "%s" replaced by the translation of arg (a
// translation's other percent signs stay as they are), then ", " and the money text of
// -cost / 100.
const char* format_with_price(const char* format, const char* arg, sint64 cost);
// The transformer's text: its name, price and monthly maintenance in whole currency units.
const char* transformer(sint64 cost, sint64 maintenance, sint32 month_shift);
} // namespace tool_tooltip
