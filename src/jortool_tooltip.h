// Tooltip texts of the tools: a translated name, alone or followed by a price. The text lives
// in one buffer until the next call, so a caller copies it before asking another tool.
#pragma once

#include "jortypes.h"

class karte_t;

// The price tooltips of all tools; they share tool_t::toolstr, so a caller copies the text
// before asking for the next.
// The translation of tip, ", " and the price divided by -100 (a cost given as a positive
// amount shows negative).
const char* tooltip_with_price(const char* tip, sint64 price);
// "length: %d" filled with length, ", <tip>: " and the price divided by -100.
const char* tooltip_with_price_length(const char* tip, sint64 price, sint64 length);
// As tooltip_with_price, then the monthly maintenance (scaled to welt's month length, when
// given) divided by 100 in brackets.
const char* tooltip_with_price_maintenance(karte_t* welt, const char* tip, sint64 price, sint64 maintenance);

namespace tool_tooltip {
// The translation of name.
const char* plain(const char* name);
// The translation of format with its first "%s" replaced by the translation of arg (a
// translation's other percent signs stay as they are), then ", " and the money text of
// -cost / 100.
const char* format_with_price(const char* format, const char* arg, sint64 cost);
// The transformer's text: its name, ", ", the money text of -cost / 100 and that of the monthly
// maintenance (-maintenance shifted by month_shift - 18) in brackets, as the other price tooltips.
const char* transformer(sint64 cost, sint64 maintenance, sint32 month_shift);
} // namespace tool_tooltip
