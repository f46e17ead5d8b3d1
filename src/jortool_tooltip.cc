/*
 * Puts together tooltip texts from translated names and amounts of money, which come in hundredths
 * and are divided by 100 for display. The functions at file scope write into tool_t::toolstr,
 * those of tool_tooltip into a string of their own, so a call to one group leaves the last text of
 * the other in place.
 */
#include "jortool_tooltip.h"

#include <cstdio>
#include <string>

#include "dataobj/translator.h"
#include "jortool.h"
#include "jorworld.h"
#include "utils/jorstring.h"

namespace {
std::string& buffer() {
    static std::string text;
    return text;
}

void append_price(std::string& text, sint64 cost) {
    char money[128];
    // A cost of 2500 gives -25.0 here, so what the player pays appears as a negative amount.
    money_to_string(money, (double)-cost / 100.0);
    text += ", ";
    text += money;
}
} // namespace

const char* tooltip_with_price(const char* tip, sint64 price) {
    char* out = tool_t::toolstr;
    char money[128];
    money_to_string(money, double(price) / -100.0);
    snprintf(out, sizeof(tool_t::toolstr), "%s, %s", translator::translate(tip), money);
    return out;
}

const char* tooltip_with_price_length(const char* tip, sint64 price, sint64 length) {
    char* out = tool_t::toolstr;
    const size_t room = sizeof(tool_t::toolstr);
    char len[128];
    snprintf(len, sizeof(len), translator::safe_format("length: %d"), int(length));
    char money[128];
    money_to_string(money, double(price) / -100.0);
    snprintf(out, room, "%s, %s: %s", len, translator::translate(tip), money);
    return out;
}

const char* tooltip_with_price_maintenance(karte_t* welt, const char* tip, sint64 price, sint64 maintenance) {
    // Held in a separate string, since toolstr is both the source of this text and the target of
    // the snprintf below, and the two must not overlap.
    std::string text = tooltip_with_price(tip, price);
    const sint64 monthly = welt ? welt->scale_with_month_length(maintenance) : maintenance;
    char money[128];
    money_to_string(money, double(monthly) / 100.0);
    text += " (";
    text += money;
    text += ")";
    snprintf(tool_t::toolstr, sizeof(tool_t::toolstr), "%s", text.c_str());
    return tool_t::toolstr;
}

const char* tool_tooltip::plain(const char* name) {
    buffer() = translator::translate(name);
    return buffer().c_str();
}

const char* tool_tooltip::format_with_price(const char* format, const char* arg, sint64 cost) {
    std::string& text = buffer();
    text = translator::translate(format);
    const size_t at = text.find("%s");
    // A null arg removes the placeholder; a translation without one stays as it is.
    if (at != std::string::npos) text.replace(at, 2, arg ? translator::translate(arg) : "");
    append_price(text, cost);
    return text.c_str();
}

const char* tool_tooltip::transformer(sint64 cost, sint64 maintenance, sint32 month_shift) {
    const sint32 shift = month_shift - 18;
    sint64 monthly = -maintenance;
    // The direction is chosen so that the shift count is not negative, which C++ leaves undefined.
    // A maintenance of 100 with month_shift 20 gives -100 << 2 = -400, passed on as -4.0; with
    // month_shift 16 it gives -25, passed on as -0.25.
    monthly = shift > 0 ? monthly << shift : monthly >> -shift;
    // In the money format of every other price tooltip, cents and grouping included.
    char price[128], monthly_text[128];
    money_to_string(price, (double)-cost / 100.0);
    money_to_string(monthly_text, (double)monthly / 100.0);
    buffer() = std::string(translator::translate("Build drain")) + ", " + price + " (" + monthly_text + ")";
    return buffer().c_str();
}
