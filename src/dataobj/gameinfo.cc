/*
 * Collects a summary of a running game from the world and its settings, or restores one from a
 * stream. The world constructor takes a snapshot that does not follow later changes of the game.
 * The stream constructor leaves its work to rdwr, which also writes the record, so a single
 * sequence of calls defines the layout in both directions. The thumbnail is held twice, as pixels
 * and as colour indices, and only the indices travel.
 */
#include "dataobj/gameinfo.h"

#include "descriptor/ground_desc.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "display/colors.h"
#include "gui/reliefkarte.h"
#include "jorhalt.h"
#include "jorversion.h"
#include "jorworld.h"
#include "network/network_socket_list.h"
#include "network/pakset_info.h"
#include "player/jorplay.h"

gameinfo_t::gameinfo_t(karte_t* welt) {
    const settings_t& s = welt->get_settings();
    size_x = welt->get_size().x;
    size_y = welt->get_size().y;

    industries = (sint32)welt->get_factory_count();
    tourist_attractions = (sint32)welt->get_attraction_count();
    city_count = (sint32)welt->get_city_count();
    citizen_count = (sint32)welt->get_citizen_count();

    for (int j = 0; j < THUMBNAIL; j++) {
        for (int i = 0; i < THUMBNAIL; i++) {
            // Samples one ground tile per thumbnail pixel. On a map 256 tiles wide, pixel 63 reads
            // column 252; on one 32 wide it reads column 31, and neighbouring pixels repeat a
            // tile. As i stays below THUMBNAIL, the column stays below size_x.
            const grund_t* gr = welt->lookup_kartenboden((sint16)((i * size_x) / THUMBNAIL),
                                                         (sint16)((j * size_y) / THUMBNAIL));
            const PIXVAL rgb = reliefkarte_t::calc_relief_farbe(gr);
            map_rgb.at(i, j) = rgb;
            map_idx.at(i, j) = color_rgb_to_idx(rgb);
        }
    }

    total_pass_transported = welt->get_finance_history_month(1, karte_t::WORLD_PAS_RATIO);
    total_mail_transported = welt->get_finance_history_month(1, karte_t::WORLD_MAIL_RATIO);
    total_goods_transported = welt->get_finance_history_month(1, karte_t::WORLD_GOODS_RATIO);
    convoi_count = (uint16)welt->get_convoi_count();

    for (uint8 i = 0; i < 16; i++) {
        // A slot without a player stays 0. Password protection is reported as a flag bit on top of
        // the AI id; the hash itself does not enter the record.
        player_type[i] = 0;
        if (const player_t* p = welt->get_player(i)) {
            player_type[i] = p->get_ai_id();
            if (!p->get_password_hash().empty()) player_type[i] |= player_t::PASSWORD_PROTECTED;
        }
    }
    clients = (uint8)socket_list_t::get_playing_clients();
    halt_count = (uint16)haltestelle_t::alle_haltestellen.get_count();

    freeplay = s.is_freeplay();
    use_timeline = welt->get_timeline_year_month() != 0;
    current_starting_money = s.get_starting_money((sint16)welt->get_last_year());
    current_year_month = welt->get_current_month();
    bits_per_month = s.get_bits_per_month();

    const int lang = s.get_name_language_id();
    const translator::lang_info* langs = translator::get_langs();
    // Without a matching language entry the code stays empty. At most 3 bytes are copied, so the
    // last of the 4 zero-initialised bytes remains the terminator.
    if (langs && lang >= 0 && lang < translator::get_language_count() && langs[lang].iso) {
        strncpy(language_code_names, langs[lang].iso, sizeof(language_code_names) - 1);
    }

    file_name = s.get_filename();
    // The pak set names itself in the copyright text of its "Outside" ground.
    pak_name = pak_name_from(ground_desc_t::outside ? ground_desc_t::outside->get_copyright() : nullptr,
                             env_t::objfilename);
    // Parsing stops at the first character that is no digit; a text without a leading number gives
    // 0.
    game_engine_revision = (uint32)strtoul(JOR_REVISION, nullptr, 10);
    pakset_checksum = pakset_info_t::get_general();
}

// The file must be open for loading: otherwise rdwr would write out the members' default values.
gameinfo_t::gameinfo_t(loadsave_t* file) {
    rdwr(file);
}

std::string gameinfo_t::pak_name_from(const char* copyright, const std::string& objfilename) {
    // With "None" and "pak/" the result is "pak". The last character is cut whatever it is, so
    // objfilename must end with its separator.
    if (copyright && *copyright && strcasecmp(copyright, "none") != 0) return copyright;
    return objfilename.empty() ? objfilename : objfilename.substr(0, objfilename.size() - 1);
}

// Passes a string through a fixed buffer, as rdwr_str works on a char array. Texts longer than
// 4095 bytes are cut when written; when loading, the old content put into the buffer is replaced
// by what was read.
static void rdwr_text(loadsave_t* file, std::string& text) {
    char buf[4096];
    const size_t n = text.size() < sizeof(buf) - 1 ? text.size() : sizeof(buf) - 1;
    memcpy(buf, text.data(), n);
    buf[n] = 0;
    file->rdwr_str(buf, sizeof(buf));
    if (file->is_loading()) text = buf;
}

// Adding, removing or reordering a call changes the format for both sides of the exchange.
void gameinfo_t::rdwr(loadsave_t* file) {
    file->start_tag("gameinfo_t");
    file->rdwr_long(size_x);
    file->rdwr_long(size_y);
    for (int y = 0; y < THUMBNAIL; y++) {
        for (int x = 0; x < THUMBNAIL; x++) {
            uint16 idx = map_idx.at(x, y);
            file->rdwr_short(idx);
            if (file->is_loading()) {
                map_idx.at(x, y) = idx;
                // The pixel is rebuilt from its index, so a loaded thumbnail shows palette
                // colours, which may differ slightly from the sampled ones.
                map_rgb.at(x, y) = color_idx_to_rgb(idx);
            }
        }
    }
    file->rdwr_long(industries);
    file->rdwr_long(tourist_attractions);
    file->rdwr_long(city_count);
    file->rdwr_long(citizen_count);
    file->rdwr_short(convoi_count);
    file->rdwr_short(halt_count);
    file->rdwr_longlong(total_pass_transported);
    file->rdwr_longlong(total_mail_transported);
    file->rdwr_longlong(total_goods_transported);
    file->rdwr_longlong(total_goods_transported);
    file->rdwr_bool(freeplay);
    file->rdwr_bool(use_timeline);
    file->rdwr_longlong(current_starting_money);
    file->rdwr_long(current_year_month);
    file->rdwr_short(bits_per_month);
    file->rdwr_str(language_code_names, sizeof(language_code_names));
    rdwr_text(file, game_comment);
    rdwr_text(file, file_name);
    rdwr_text(file, pak_name);
    file->rdwr_long(game_engine_revision);
    for (uint8& t : player_type) file->rdwr_byte(t);
    file->rdwr_byte(clients);
    pakset_checksum.rdwr(file);
    file->end_tag("gameinfo_t");
}
