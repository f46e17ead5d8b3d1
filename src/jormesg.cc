#include "jormesg.h"

void message_t::add_message(const char* text, koord pos, uint16 type, uint32 colour, image_id image) {
    list.append(node{text ? text : "", pos, type, colour, image});
}
