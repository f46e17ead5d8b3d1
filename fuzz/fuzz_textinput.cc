// Drives the text field with arbitrary buffers, typed keys, platform texts and mouse presses,
// and checks after every step that the text stays valid UTF-8 within its capacity and both cursor
// ends stay on character boundaries inside it. The number input reads the same bytes as text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/components/gui_numberinput.h"
#include "gui/components/gui_textinput.h"
#include "jorevent.h"
#include "unicode.h"

namespace {

bool on_boundary(const char* text, size_t pos) {
    return ((unsigned char)text[pos] & 0xC0) != 0x80;
}

void check(const gui_textinput_t& field, const std::vector<char>& buffer, size_t capacity) {
    const char* text = field.get_text();
    const size_t len = strnlen(text, capacity);
    if (len >= capacity && capacity > 0) abort();
    const utf8* p = (const utf8*)text;
    while (*p) {
        size_t n;
        utf8_decoder_t::decode(p, n);
        if (n == 1 && *p >= 0x80) abort(); // an invalid byte survived
        p += n;
    }
    if (field.get_head_cursor() > len || field.get_tail_cursor() > len) abort();
    if (!on_boundary(text, field.get_head_cursor()) || !on_boundary(text, field.get_tail_cursor())) abort();
    (void)buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t capacity = 1 + data[0] % 48;
    // The buffer starts with arbitrary bytes and perhaps no terminator, as a broken savegame name.
    std::vector<char> buffer(capacity + 1, 0);
    const size_t initial = std::min<size_t>(size - 1, capacity);
    memcpy(buffer.data(), data + 1, initial);
    gui_textinput_t field;
    field.set_size(scr_size(100, 16));
    field.set_text(buffer.data(), capacity);
    check(field, buffer, capacity);

    size_t i = 1 + initial;
    while (i + 2 < size) {
        const uint8_t op = data[i++];
        if (op % 4 == 0) {
            // A platform text of up to 15 bytes.
            const size_t n = std::min<size_t>(op / 4 % 16, size - i);
            std::vector<char> text(data + i, data + i + n);
            text.push_back(0);
            i += n;
            event_t ev(EV_TEXT);
            ev.ev_ptr = text.data();
            field.infowin_event(&ev);
        } else if (op % 4 == 1) {
            event_t ev(EV_KEYBOARD);
            ev.ev_code = (uint32)data[i] | ((uint32)(data[i + 1] & 0x1F) << 8);
            ev.ev_key_mod = (op >> 2) & 3;
            i += 2;
            // The clipboard needs the platform; the pasted text is fuzzed as a platform text instead.
            if ((ev.ev_key_mod & MOD_CTRL) && (ev.ev_code == 3 || ev.ev_code == 22 || ev.ev_code == 24))
                continue;
            field.infowin_event(&ev);
        } else if (op % 4 == 2) {
            static const uint32 classes[] = {EV_PRESS, EV_DRAG, EV_DOUBLE_PRESS, EV_TRIPLE_PRESS, EV_RELEASE};
            event_t ev(classes[(op >> 2) % 5]);
            ev.ev_code = BUTTON_LEFT;
            ev.button_state = BUTTON_LEFT;
            ev.cx = (sint8)data[i];
            ev.mx = (sint8)data[i + 1];
            ev.cy = ev.my = 5;
            i += 2;
            field.infowin_event(&ev);
        } else {
            field.remove_selection();
        }
        check(field, buffer, capacity);
    }

    // The number input reads whatever digits and signs the bytes make.
    gui_numberinput_t number;
    number.init(0, -1000, 1000, -(int)(data[0] % 3), data[0] & 1);
    for (size_t k = 1; k < size; k++) {
        event_t ev(EV_KEYBOARD);
        ev.ev_code = data[k] < 16 ? (uint32)KEYCODE_UP + data[k] % 8 : data[k];
        number.infowin_event(&ev);
        const sint32 v = number.get_value();
        if (v < -1000 || v > 1000) abort();
        if (strlen(number.get_text()) >= 20) abort();
    }
    return 0;
}
