/*
 * Shows one row per company slot and turns clicks in it into company actions: founding, switching
 * activity, taking over, passwords, finances. A row swaps between a name button and a chooser of
 * company kinds, depending on whether the slot is filled. update_data brings the rows up to date
 * after such a change, while draw calls update_states each frame for pressed boxes, colours and
 * balances. These, together with events and actions, raise shown_generation when something shown
 * may have changed. draw puts that counter into a digest and copies the saved pixels of the last
 * frame while the digest stays the same.
 */
#include "gui/ki_kontroll.h"

#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "gui/ai_selector.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/gui_theme.h"
#include "gui/money_frame.h"
#include "gui/password_frame.h"
#include "jortool.h"
#include "jortool_change_player.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_auth_player.h"
#include "player/ai_scripted.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "utils/jorstring.h"

namespace {

// The index is the company type number kept in the settings, so the order must match it;
// fill_kinds drops the last three where computer companies are not offered.
const char* const kind_keys[] = {"slot empty", "Manual (Human)", "Goods AI", "Passenger AI", "Scripted AI's"};

// The simple tool number of the company switch, as scenarios know it.
constexpr int TOOL_SWITCH_PLAYER = 5;

bool public_unlocked() {
    const karte_t* welt = karte_t::world;
    const player_t* pub = welt ? welt->get_public_player() : nullptr;
    return pub && !pub->is_locked();
}

// Computer companies are made only where the public player is free, or outside network games.
bool computer_kinds_offered() {
    return public_unlocked() || !env_t::networkmode;
}

// Whether the switch of company s's activity would be carried out when asked from here: outside
// network games always; in one when the active company may switch it and, for the public
// service, its password guards it (the server's own requests need no guard).
bool activity_offered(int s) {
    const karte_t* welt = karte_t::world;
    if (!env_t::networkmode) return true;
    const player_t* acting = welt ? welt->get_active_player() : nullptr;
    if (!acting || acting->is_locked()) return false;
    // Slot 1 is the public service; a server passes guarded as true even when that slot has no
    // password.
    const bool guarded = env_t::server || !welt->get_player_password_hash(1).empty();
    return tool_change_player_t::may_switch_activity(acting, (uint8)s, guarded);
}

// A slot's company, counted from this machine's world.
player_t* company(int s) {
    return karte_t::world ? karte_t::world->get_player((uint8)s) : nullptr;
}

} // namespace

scr_size password_button_t::get_min_size() const {
    return scr_size(gui_theme_t::gui_button_size.h, gui_theme_t::gui_button_size.h);
}

// Gives 140 for an empty or unlocked slot, 131 for a locked one and 171 for a locked one whose
// unlock is pending.
uint8 ki_kontroll_t::lock_color_index(const player_t* p) {
    if (!p || !p->is_locked()) return 140;
    return p->is_unlock_pending() ? 171 : 131;
}

ki_kontroll_t::ki_kontroll_t() : gui_frame_t(translator::translate("Spielerliste")) {
    const karte_t* w = welt;
    bool switching = w && (w->get_settings().get_allow_player_change() || public_unlocked());
    bool company_tools = true;
    // A scripted scenario that forbids the company switch hides the lock buttons and the arrows,
    // even where the settings allow switching.
    if (w && w->get_scenario() && w->get_scenario()->is_scripted()) {
        company_tools =
            w->get_scenario()->is_tool_allowed(nullptr, tool_t::SIMPLE_TOOL | TOOL_SWITCH_PLAYER, -1);
        if (!company_tools) switching = false;
    }

    // Five cells make a row: activity box, arrow, name or chooser, lock, balance. The first two
    // rows get an empty cell for the box, as without it the later cells would slide one column
    // left.
    set_table_layout(5, 0);
    for (int s = 0; s < ROWS; s++) {
        const player_t* p = company(s);
        if (s < 2) {
            new_component<gui_empty_t>();
        } else {
            button_t& b = active(s);
            b.init(button_t::square_state, "");
            b.add_listener(this);
            b.set_rigid(true);
            add_component(&b);
        }

        button_t& arrow = player_change_to[s];
        arrow.init(button_t::arrowright_state, "");
        arrow.add_listener(this);
        arrow.set_rigid(true);
        arrow.set_visible(switching && p);
        add_component(&arrow);

        // Name button and chooser share this one-column inner table, so they take a single cell of
        // the row; only one of them is visible at a time.
        add_table(1, 0);
        button_t& n = player_get_finances[s];
        n.init(button_t::type(button_t::box | button_t::flexible), "");
        n.background_color = color_idx_to_rgb((PIXVAL)(p ? p->get_player_color1() + 4 : s * 8 + 4));
        n.add_listener(this);
        add_component(&n);
        gui_combobox_t& chooser = player_select[s];
        chooser.set_focusable(false);
        fill_kinds(s);
        chooser.add_listener(this);
        add_component(&chooser);
        if (p) {
            n.set_text(p->get_name());
            chooser.set_visible(false);
        } else {
            n.set_visible(false);
        }
        end_table();

        player_lock[s] = new_component<password_button_t>();
        password_button_t& l = *player_lock[s];
        l.init(button_t::box, "");
        l.background_color = color_idx_to_rgb(lock_color_index(p));
        l.enable(p != nullptr);
        l.add_listener(this);
        l.set_rigid(true);
        l.set_visible(company_tools);

        ai_income[s] =
            new_component<gui_label_buf_t>(gui_theme_t::gui_color_text_plus, gui_label_t::money_right);
        ai_income[s]->set_rigid(true);
    }
    freeplay.init(button_t::square_state, "freeplay mode");
    freeplay.add_listener(this);
    add_component(&freeplay, 5);

    update_income();
    update_data();
    set_windowsize(get_min_windowsize());
}

void ki_kontroll_t::fill_kinds(int s) {
    gui_combobox_t& chooser = player_select[s];
    chooser.clear_elements();
    const int count = computer_kinds_offered() ? 5 : 2;
    for (int k = 0; k < count; k++) {
        chooser.new_component<gui_scrolled_list_t::const_text_scrollitem_t>(
            translator::translate(kind_keys[k]), gui_theme_t::gui_color_text);
    }
    // A stored type that the shortened list lacks falls back to the first entry: type 3 with two
    // entries on offer selects 0.
    const int stored = welt ? welt->get_settings().get_player_type((uint8)s) : 0;
    chooser.set_selection(stored < count ? stored : 0);
}

bool ki_kontroll_t::needs_script(int s) const {
    const auto* ai = dynamic_cast<const ai_scripted_t*>(company(s));
    return ai && !ai->has_script();
}

void ki_kontroll_t::open_script_chooser(int s) {
    create_win(new ai_selector_t((uint8)s), w_info, magic_ai_selector + s);
}

// Brings the rows in line with the companies that exist now, for example after one was founded or
// renamed. Every call raises shown_generation, so the next frame is not taken from the saved
// pixels.
void ki_kontroll_t::update_data() {
    update_count++;
    shown_generation++;
    for (int s = 0; s < ROWS; s++) {
        const player_t* p = company(s);
        button_t& n = player_get_finances[s];
        if (p) {
            // A visible chooser means the slot was empty at the last update, so this swap runs
            // once, when a company has appeared.
            if (player_select[s].is_visible()) {
                player_select[s].set_visible(false);
                n.set_visible(true);
                player_change_to[s].set_visible(true);
            }
            if (needs_script(s)) {
                n.set_typ(button_t::type(button_t::roundbox | button_t::flexible));
                n.set_text("Load scripted AI");
            } else {
                n.set_typ(button_t::type(button_t::box | button_t::flexible));
                n.set_text(p->get_name());
            }
            n.background_color = color_idx_to_rgb((PIXVAL)(p->get_player_color1() + 4));
            player_lock[s]->background_color = color_idx_to_rgb(lock_color_index(p));
            if (s >= 2) active(s).set_visible(p->get_ai_id() != player_t::HUMAN);
            ai_income[s]->set_visible(true);
        } else {
            if (n.is_visible()) {
                n.set_visible(false);
                player_change_to[s].set_visible(false);
                player_select[s].set_visible(true);
            }
            // Refilling sets the selection back to the type in the settings. The player's choice
            // survives because action_triggered writes it there at once.
            fill_kinds(s);
            if (s >= 2) {
                const int sel = player_select[s].get_selection();
                // Selection 0 is the empty slot, with nothing to found, so the box appears for
                // kinds 1 to 4 only.
                active(s).set_visible(sel >= 1 && sel <= 4);
            }
            ai_income[s]->set_visible(false);
        }
    }
    reset_min_windowsize();
}

void ki_kontroll_t::update_income() {
    for (shown_cash_t& c : shown_cash) c = shown_cash_t();
    refresh_income();
}

void ki_kontroll_t::refresh_income() {
    const karte_t* w = welt;
    for (int s = 0; s < ROWS; s++) {
        shown_cash_t now;
        if (const player_t* p = company(s)) {
            // Slot 1 and free play never count as bankrupt: with a net wealth of -500, slot 1
            // still shows its balance, while slot 3 outside free play shows the bankrupt text.
            const bool solvent = s == 1 || (w && w->get_settings().is_freeplay()) ||
                                 p->get_finance()->get_history_com_year(0, ATC_NETWEALTH) >= 0;
            now.kind = solvent ? 1 : 2;
            if (solvent)
                now.balance = p->get_account_balance_as_double();
            else
                now.text = translator::translate("Company bankrupt");
        } else {
            now.kind = 0;
        }
        shown_cash_t& was = shown_cash[s];
        // An unchanged row keeps its label and leaves shown_generation alone, which is what lets
        // draw reuse its pixels.
        if (was.kind == now.kind && was.balance == now.balance && was.text == now.text) continue;
        was = now;
        shown_generation++;
        gui_label_buf_t& label = *ai_income[s];
        cbuffer_t& text = label.buf();
        if (now.kind == 1) {
            char money[64];
            money_to_string(money, now.balance, true);
            text.append(money);
            label.set_color(now.balance >= 0 ? gui_theme_t::gui_color_text_plus
                                             : gui_theme_t::gui_color_text_minus);
        } else if (now.kind == 2) {
            text.append(now.text);
            label.set_color(gui_theme_t::gui_color_text_minus);
        }
        label.update();
    }
}

// Called from draw on each frame, before the digest is taken; a change noticed here must raise
// shown_generation first, or the old pixels would be copied.
void ki_kontroll_t::update_states() {
    const karte_t* w = welt;
    // Only a value that differs counts as a change of what the body shows.
    const auto set = [this](auto& field, auto value) {
        if (field != value) {
            field = value;
            shown_generation++;
        }
    };
    set(freeplay.pressed, w && w->get_settings().is_freeplay());
    const bool freeplay_on = public_unlocked() && w && w->get_settings().get_allow_player_change();
    if (freeplay.enabled() != freeplay_on) {
        freeplay.enable(freeplay_on);
        shown_generation++;
    }
    refresh_income();
    const int active_nr = w ? w->get_active_player_nr() : -1;
    for (int s = 0; s < ROWS; s++) {
        const player_t* p = company(s);
        set(player_change_to[s].pressed, s == active_nr);
        if (s >= 2) {
            set(active(s).pressed, p && p->is_active());
            // An empty slot's box founds a company.
            const bool offered = !p || activity_offered(s);
            if (active(s).enabled() != offered) {
                active(s).enable(offered);
                shown_generation++;
            }
        }
        set(player_lock[s]->background_color, color_idx_to_rgb(lock_color_index(p)));
    }
}

bool ki_kontroll_t::infowin_event(const event_t* ev) {
    // A click or key may open a chooser or press a button inside: the next frame is drawn anew.
    shown_generation++;
    return gui_frame_t::infowin_event(ev);
}

namespace {

// A digest of the values a frame depends on: one multiply-xorshift step per value.
struct digest_t {
    uint64 h = 1469598103934665603ull;
    void add(uint64 v) {
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
};

} // namespace

// The window without its title bar: at y 100 with a title of 16 and a height of 200, the body
// starts at 116 and is 184 high.
scr_rect ki_kontroll_t::body_rect(scr_coord pos, scr_size size) const {
    const scr_coord_val t = title_height();
    return scr_rect(pos.x, pos.y + t, size.w, size.h - t);
}

// The pixels are copied by plain memcpy, without clipping, so the whole body must lie inside both
// the clip rectangle and the screen. A missing screen buffer or an empty body also answers false.
bool ki_kontroll_t::body_fully_shown(const scr_rect& body) const {
    const clip_dimension c = display_get_clip_wh();
    return display_get_textur() && body.w > 0 && body.h > 0 && body.x >= c.x && body.y >= c.y &&
           body.x + body.w <= c.xx && body.y + body.h <= c.yy && body.x + body.w <= display_get_width() &&
           body.y + body.h <= display_get_height();
}

uint64 ki_kontroll_t::body_digest(scr_coord pos, scr_size size) const {
    digest_t d;
    // Casting to uint32 first keeps a negative coordinate in its own half: y = -1 becomes
    // 0xFFFFFFFF and does not overwrite the bits of x.
    d.add((uint64)(uint32)pos.x << 32 | (uint32)pos.y);
    d.add((uint64)(uint32)size.w << 32 | (uint32)size.h);
    d.add((uint64)(uintptr_t)win_get_focus());
    d.add(gui_theme_t::windowback[1][1]);
    // A new brightness or theme recolours the body and the texts.
    d.add((uint64)color_idx_to_rgb(COL_WHITE - 3) << 48 | (uint64)gui_theme_t::gui_color_button_text << 32 |
          (uint64)gui_theme_t::gui_color_text_minus << 16 | gui_theme_t::gui_color_text_plus);
    d.add(shown_generation);
    return d.h;
}

// Draws normally and saves nothing when the window is not opaque or its body is cut off; copies
// the saved body when digest, size and place match; otherwise draws and saves the result for the
// next frame.
void ki_kontroll_t::draw(scr_coord pos, scr_size size) {
    update_states();
    const scr_rect body = body_rect(pos, size);
    if (!is_opaque() || !body_fully_shown(body)) {
        // An empty buffer cannot match the pixel count of a body, so the next frame that could be
        // copied is drawn in full first.
        body_pixels.clear();
        gui_frame_t::draw(pos, size);
        return;
    }
    const uint64 digest = body_digest(pos, size);
    const size_t count = (size_t)body.w * (size_t)body.h;
    PIXVAL* const screen = display_get_textur();
    const size_t stride = (size_t)display_get_row_length();
    if (body_pixels.size() == count && digest == body_pixels_digest && body == body_pixels_rect) {
        // Nothing the rows show has changed: the last frame's pixels are this frame's.
        for (scr_coord_val y = 0; y < body.h; y++)
            memcpy(screen + (size_t)(body.y + y) * stride + body.x, body_pixels.data() + (size_t)y * body.w,
                   sizeof(PIXVAL) * (size_t)body.w);
        mark_rect_dirty_wc(body.x, body.y, body.x + body.w, body.y + body.h);
        // Only the body was copied, so the title strip is marked only when the frame itself is
        // dirty. The flag is cleared here because gui_frame_t::draw is not called on this path.
        if (is_dirty()) mark_rect_dirty_wc(pos.x, pos.y, pos.x + size.w, body.y);
        unset_dirty();
        // The shadows lie right of and below the body, outside the saved pixels, so they have to
        // be blended again.
        if (gui_theme_t::gui_drop_shadows) {
            display_blend_wh_rgb(pos.x + size.w, pos.y + 1, 2, size.h, color_idx_to_rgb(COL_BLACK), 50);
            display_blend_wh_rgb(pos.x + 1, pos.y + size.h, size.w, 2, color_idx_to_rgb(COL_BLACK), 50);
        }
        copied_frames++;
        return;
    }
    gui_frame_t::draw(pos, size);
    body_pixels.resize(count);
    for (scr_coord_val y = 0; y < body.h; y++)
        memcpy(body_pixels.data() + (size_t)y * body.w, screen + (size_t)(body.y + y) * stride + body.x,
               sizeof(PIXVAL) * (size_t)body.w);
    // The digest dates from before the drawing: should drawing raise shown_generation, the next
    // digest differs and the body is drawn again.
    body_pixels_digest = digest;
    body_pixels_rect = body;
}

bool ki_kontroll_t::action_triggered(gui_action_creator_t* comp, value_t v) {
    shown_generation++;
    karte_t* w = welt;
    if (!w) return true;
    if (comp == &freeplay) {
        w->call_change_player_tool(karte_t::toggle_freeplay, 255, 0, false);
        return true;
    }
    for (int s = 0; s < ROWS; s++) {
        player_t* p = company(s);
        if (s >= 2 && comp == &active(s)) {
            if (p) {
                if (!activity_offered(s)) return true;
                auto* scripted = dynamic_cast<ai_scripted_t*>(p);
                // Outside network games a scripted company gets its script reloaded before it is
                // switched on, not when it is switched off.
                if (!env_t::networkmode && !p->is_active() && scripted) scripted->reload_script();
                // Shared by every list: the tool copies it.
                static char param[16];
                // The last number is the wanted state, the opposite of the present one: an idle
                // company 3 gives "a,3,1".
                snprintf(param, sizeof(param), "a,%i,%i", s, p->is_active() ? 0 : 1);
                if (tool_t* tool = create_tool(tool_t::TOOL_CHANGE_PLAYER)) {
                    tool->set_default_param(param);
                    w->set_tool(tool, w->get_active_player());
                    delete tool;
                }
            } else {
                w->call_change_player_tool(karte_t::new_player, (uint8)s,
                                           (uint16)player_select[s].get_selection(), false);
                // Where the company exists at once, its lock button is enabled and a scripted one
                // without a script asks for it; if the slot is still empty, the button stays
                // disabled and no chooser opens.
                player_lock[s]->enable(company(s) != nullptr);
                if (needs_script(s)) open_script_chooser(s);
            }
            return true;
        }
        if (comp == &player_get_finances[s]) {
            player_get_finances[s].pressed = false;
            if (needs_script(s)) {
                open_script_chooser(s);
            } else if (p) {
                create_win(new money_frame_t(p), w_info, magic_finances_t + s);
            }
            return true;
        }
        if (comp == &player_change_to[s]) {
            // Must be read before the switch, since afterwards get_active_player may name the new
            // company.
            const player_t* previous = w->get_active_player();
            w->switch_active_player((uint8)s, false);
            player_t* now = w->get_active_player();
            if (env_t::networkmode && previous == w->get_public_player() && public_unlocked() && now &&
                now->is_locked()) {
                // The public player may take over a locked company; the server confirms.
                now->unlock(false, true);
                auto* nwc = new nwc_auth_player_t();
                nwc->player_unlocked = 0;
                nwc->player_nr = now->get_player_nr();
                network_send_server(nwc);
            }
            return true;
        }
        if (comp == player_lock[s]) {
            if (p && !p->is_unlock_pending()) {
                create_win(-1, -1, new password_frame_t(p), w_info, magic_pwd_t + s);
                player_lock[s]->pressed = false;
            }
            return true;
        }
        if (comp == &player_select[s]) {
            // Only stores the wanted kind and shows the box; the company is founded when the box
            // is pressed. A value outside 1 to 4, such as 0, puts the chooser back to the empty
            // entry.
            if (v.i >= 1 && v.i <= 4) {
                if (s >= 2) active(s).set_visible(true);
                w->get_settings().set_player_type((uint8)s, (uint8)v.i);
            } else {
                if (s >= 2) active(s).set_visible(false);
                player_select[s].set_selection(0);
                w->get_settings().set_player_type((uint8)s, 0);
            }
            return true;
        }
    }
    return true;
}

void ki_kontroll_t::update_open_window() {
    // The cast gives null both when no such window is open and when the one found is of another
    // class, and then nothing happens.
    if (auto* window = dynamic_cast<ki_kontroll_t*>(win_get_magic(magic_ki_kontroll_t)))
        window->update_data();
}
