// A summary of one game (size, thumbnail, counts, date, names, companies, pak checksum) that a
// server sends to whoever asks about its game. Built from the world or read from a stream;
// about 17 KiB (two 64 x 64 thumbnails), copied field by field.
#pragma once

#include <string>

#include "network/checksum.h"
#include "tpl/array2d_tpl.h"
#include "jortypes.h"

class karte_t;
class loadsave_t;

class gameinfo_t {
public:
    static constexpr int THUMBNAIL = 64;

    explicit gameinfo_t(karte_t* welt);
    explicit gameinfo_t(loadsave_t* file);

    // The record; the same layout in every savegame version.
    void rdwr(loadsave_t* file);

    // The pak set's name: the "Outside" ground's copyright unless empty or "none" (any case),
    // else the pak folder without its trailing separator.
    static std::string pak_name_from(const char* copyright, const std::string& objfilename);

    sint32 get_size_x() const { return size_x; }
    sint32 get_size_y() const { return size_y; }
    // The thumbnail as RGB565 pixels.
    const array2d_tpl<uint16>& get_map() const { return map_rgb; }
    const array2d_tpl<uint16>& get_map_idx() const { return map_idx; }
    sint32 get_industries() const { return industries; }
    sint32 get_tourist_attractions() const { return tourist_attractions; }
    sint32 get_city_count() const { return city_count; }
    sint32 get_citizen_count() const { return citizen_count; }
    sint32 get_convoi_count() const { return convoi_count; }
    sint32 get_halt_count() const { return halt_count; }
    sint64 get_total_pass_transported() const { return total_pass_transported; }
    sint64 get_total_mail_transported() const { return total_mail_transported; }
    sint64 get_total_goods_transported() const { return total_goods_transported; }
    bool get_use_timeline() const { return use_timeline; }
    uint32 get_current_year() const { return current_year_month / 12; }
    uint32 get_current_month() const { return current_year_month % 12; }
    sint16 get_bits_per_month() const { return bits_per_month; }
    bool is_freeplay() const { return freeplay; }
    sint64 get_current_starting_money() const { return current_starting_money; }
    uint32 get_game_engine_revision() const { return game_engine_revision; }
    const char* get_name_language_iso() const { return language_code_names; }
    const char* get_game_comment() const { return game_comment.c_str(); }
    const char* get_file_name() const { return file_name.c_str(); }
    const char* get_pak_name() const { return pak_name.c_str(); }
    uint8 get_player_type(int i) const { return player_type[i & 15]; }
    uint8 get_clients() const { return clients; }
    const checksum_t& get_pakset_checksum() const { return pakset_checksum; }

private:
    sint32 size_x = 0;
    sint32 size_y = 0;
    array2d_tpl<uint16> map_idx{THUMBNAIL, THUMBNAIL};
    array2d_tpl<uint16> map_rgb{THUMBNAIL, THUMBNAIL};
    sint32 industries = 0;
    sint32 tourist_attractions = 0;
    sint32 city_count = 0;
    sint32 citizen_count = 0;
    uint16 convoi_count = 0;
    uint16 halt_count = 0;
    sint64 total_pass_transported = 0;
    sint64 total_mail_transported = 0;
    sint64 total_goods_transported = 0;
    bool freeplay = false;
    bool use_timeline = false;
    sint64 current_starting_money = 0;
    uint32 current_year_month = 0;
    sint16 bits_per_month = 0;
    char language_code_names[4] = {};
    std::string game_comment;
    std::string file_name;
    std::string pak_name;
    uint32 game_engine_revision = 0;
    checksum_t pakset_checksum;
    uint8 player_type[16] = {};
    uint8 clients = 0;
};
