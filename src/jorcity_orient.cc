// City buildings facing their streets, and renovation to higher levels or other kinds.
#include <algorithm>
#include <vector>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "jorcity.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"

namespace {

// By the mask of the neighbours with a road (bit 0 south, 1 east, 2 north, 3 west): the
// layout, with 0x80 when the streets leave the orientation open.
constexpr uint32 building_layout[16] = {128, 0, 1, 4, 2, 0, 5, 129, 3, 7, 1, 128, 6, 131, 130, 128};

// A road counts for orientation unless it leaves the ground's slope (a bridge ramp).
bool counts_road(koord k) {
    const grund_t* gr = karte_t::world->lookup_kartenboden(k);
    return gr && gr->hat_weg(road_wt) && gr->get_weg_hang() == gr->get_grund_hang();
}

uint8 road_mask(koord k) {
    uint8 mask = 0;
    for (int i = 0; i < 4; i++)
        if (counts_road(k + stadt_t::neighbors[i])) mask |= uint8(1 << i);
    return mask;
}

// A building foundation whose first object is a building.
const gebaeude_t* building_of_foundation(koord k) {
    const grund_t* gr = karte_t::world->lookup_kartenboden(k);
    if (!gr || gr->get_typ() != grund_t::fundament) return nullptr;
    const obj_t* o = gr->obj_bei(0);
    return o && o->get_typ() == obj_t::gebaeude ? static_cast<const gebaeude_t*>(o) : nullptr;
}

bool has_road(koord k) {
    const grund_t* gr = karte_t::world->lookup_kartenboden(k);
    return gr && gr->hat_weg(road_wt);
}

// Whether a footprint of size in the layout's turn fits into maxarea.
bool fits(int layout, koord size, koord maxarea) {
    return (layout & 1) ? maxarea.x >= size.y && maxarea.y >= size.x
                        : maxarea.x >= size.x && maxarea.y >= size.y;
}

} // namespace

int stadt_t::orient_city_building(koord k, const building_desc_t* h, koord maxarea, bool draw_random) {
    static const uint8 gb_dir_to_layout[16] = {128, 1, 0, 6, 1, 1, 7, 128, 0, 5, 0, 128, 4, 128, 128, 128};
    const karte_t* welt = karte_t::world;
    if (!h || !welt || !welt->lookup_kartenboden(k)) return -1;
    const koord size = h->get_size();
    const int n = h->get_all_layouts();
    if (n < 1) return -1;
    auto draw = [draw_random](uint32 max) { return draw_random ? (int)jorrand(max) : 0; };

    if (size == koord(1, 1)) {
        if (n == 1) return 0;
        const uint8 mask = road_mask(k);
        const int layout = int(building_layout[mask] & 0x7F);
        if (n <= 7) return layout & (n - 1);
        if (!(building_layout[mask] & 0x80)) return layout;
        uint8 b = 0;
        for (int i = 0; i < 4; i++)
            if (building_of_foundation(k + neighbors[i])) b |= uint8(1 << i);
        const int l = gb_dir_to_layout[b];
        if (l == 128) return layout;
        if (l > 1) return l;
        return (mask & 12) ? l + 2 : l;
    }

    if (n == 1) return maxarea.x <= size.x && maxarea.y <= size.y ? 0 : -1;

    // Each side with both corners; it scores the roads along it less its length.
    int score[4] = {-size.x, -size.y, -size.x, -size.y};
    bool any_road = false;
    for (sint16 x = sint16(k.x - 1); x <= k.x + size.x; x++) {
        if (has_road(koord(x, sint16(k.y + size.y)))) score[0]++, any_road = true;
        if (has_road(koord(x, sint16(k.y - 1)))) score[2]++, any_road = true;
    }
    for (sint16 y = sint16(k.y - 1); y <= k.y + size.y; y++) {
        if (has_road(koord(sint16(k.x + size.x), y))) score[1]++, any_road = true;
        if (has_road(koord(sint16(k.x - 1), y))) score[3]++, any_road = true;
    }
    if (!any_road) {
        const bool straight = size.x >= maxarea.x && size.y >= maxarea.y;
        const bool turned = size.y >= maxarea.x && size.x >= maxarea.y;
        if (straight) return (turned ? draw(4) : 2 * draw(2)) & (n - 1);
        if (turned) return (2 * draw(2) + 1) & (n - 1);
        return -1;
    }

    int largest_dir = 0;
    int second_dir = -1;
    for (int d = 1; d < 4; d++) {
        if (score[d] > score[largest_dir]) {
            largest_dir = d;
        } else {
            second_dir = d;
        }
    }
    const int m = score[largest_dir];
    if (n > 4 && second_dir >= 0 && (second_dir - largest_dir == 1 || second_dir - largest_dir == 3)) {
        int corner = -1;
        if (score[0] < 0 && score[1] < 0)
            corner = 7;
        else if (score[2] < 0 && score[3] < 0)
            corner = 4;
        else if (score[3] < 0 && score[0] < 0)
            corner = 5;
        else if (score[1] < 0 && score[2] < 0)
            corner = 6;
        if (corner >= 0 && fits(corner, size, maxarea)) return corner;
    }
    const int d = largest_dir;
    int candidate = d;
    if (score[(d + 1) % 4] == m) {
        candidate = score[(d + 2) % 4] == m ? d + 1 : d;
    } else if (score[(d + 3) % 4] == m) {
        candidate = score[(d + 2) % 4] == m ? d + 3 : d;
    }
    const int layout = candidate & (n - 1);
    return fits(layout, size, maxarea) ? layout : -1;
}

void stadt_t::renovate_city_building(gebaeude_t* gb) {
    karte_t* welt = karte_t::world;
    if (!welt || !gb || !gb->get_tile()) return;
    const building_tile_desc_t* old_tile = gb->get_tile();
    const building_desc_t* old = old_tile->get_desc();
    if (!old->is_city_building()) return;
    const building_desc_t::btype old_type = old->get_type();
    const int level = old->get_level();
    // A single tile lies at its building's origin in every layout.
    const bool single = old->get_size() == koord(1, 1);
    const koord k = single ? gb->get_pos().get_2d() : gb->get_pos().get_2d() - old_tile->get_offset();
    const koord size = single ? koord(1, 1) : old->get_size(old_tile->get_layout());
    const sint16 site_height = gb->get_pos().z;
    const int want_com = old_type == building_desc_t::city_com ? level + 1 : level;
    const int want_ind = old_type == building_desc_t::city_ind ? level + 1 : level;
    const int want_res = old_type == building_desc_t::city_res ? level + 1 : level;
    const uint16 month = welt->get_timeline_year_month();
    const int climate = welt->get_climate(gb->get_pos().get_2d());

    // A tile the new building may cover: this building's own, or a small city building at
    // the same height.
    auto may_cover = [&](koord t) {
        const gebaeude_t* o = building_on_foundation(t);
        if (!o) return false;
        if (o->is_same_building(gb)) return true;
        const building_desc_t* d = o->get_tile()->get_desc();
        return d->is_city_building() && d->get_size() == koord(1, 1) && o->get_pos().z == site_height;
    };
    koord maxsize = size;
    if (hausbauer_t::largest_city_building_area > 1) {
        for (const koord& e : area3x3) {
            if (!may_cover(k + e)) break;
            if (e == koord(2, 2) && !may_cover(k + koord(1, 2))) break;
            maxsize = e + koord(1, 1);
        }
    }
    // Where no kind offers a building of the level asked of it, every choice below gives none
    // and draws nothing: nothing is renovated, whatever the neighbourhood scores.
    if (!hausbauer_t::offers_city_building(building_desc_t::city_com, want_com, month, climate, size,
                                           maxsize) &&
        !hausbauer_t::offers_city_building(building_desc_t::city_ind, want_ind, month, climate, size,
                                           maxsize) &&
        !hausbauer_t::offers_city_building(building_desc_t::city_res, want_res, month, climate, size,
                                           maxsize)) {
        return;
    }

    uint32 clusters = 0;
    const koord corner = k + size - koord(1, 1);
    for (int i = 0; i < 4; i++) {
        const gebaeude_t* nb = building_on_foundation(corner + neighbors[i]);
        if (nb && nb->get_tile()->get_desc()->is_city_building())
            clusters |= nb->get_tile()->get_desc()->get_extra();
    }

    int ind = 0, com = 0, res = 0;
    bewerte_res_com_ind(k, ind, com, res);
    const sint64 sum_industrial = ind + ((sint64)bev - arb) / 4;
    const sint64 sum_commercial = com + ((sint64)bev - arb) / 4;
    const sint64 sum_residential = res + ((sint64)bev - won) / 4;

    // The new building never has fewer tiles than the old one.
    const building_desc_t* h = nullptr;
    sint64 sum = 0;
    if (sum_commercial > sum_industrial && sum_commercial > sum_residential) {
        const building_desc_t* c =
            hausbauer_t::get_commercial(want_com, month, climate, clusters, size, maxsize);
        if (c && c->get_level() >= want_com) {
            h = c;
            sum = sum_commercial;
        }
    }
    if (!h &&
        (sum_industrial > std::max(sum_commercial, sum_residential) || sum_commercial > sum_residential)) {
        const building_desc_t* c =
            hausbauer_t::get_industrial(want_ind, month, climate, clusters, size, maxsize);
        if (c && c->get_level() >= want_ind) {
            h = c;
            sum = sum_industrial;
        }
    }
    if (!h) {
        const building_desc_t* c =
            hausbauer_t::get_residential(want_res, month, climate, clusters, size, maxsize);
        if (!c || c->get_level() < want_res) return;
        h = c;
        sum = sum_residential;
    }
    if (h->get_type() == old_type ? sum <= 0 : sum - 10 * (sint64)level <= 0) return;

    const int n = h->get_all_layouts();
    const koord hs = h->get_size();
    int layout = 0;
    if (n > 1 && (hs.x == hs.y || std::min(maxsize.x, maxsize.y) > hs.x)) {
        const uint8 mask = road_mask(k);
        layout = int(building_layout[mask] & 0x7F);
        bool unique = !(building_layout[mask] & 0x80);
        if (mask == 0) {
            int roads = 0;
            for (int i = 4; i < 8; i++) {
                if (counts_road(k + neighbors[i])) {
                    layout = i;
                    roads++;
                }
            }
            unique = roads == 1;
        }
        if (!unique) {
            // Follow a neighbour that has at least as many layouts.
            int best = n - 1;
            for (int i = 0; i < 4; i++) {
                const gebaeude_t* nb = building_of_foundation(k + neighbors[i]);
                if (!nb || !nb->get_tile()) continue;
                const int layouts = nb->get_tile()->get_desc()->get_all_layouts();
                if (layouts > best) {
                    layout = nb->get_tile()->get_layout();
                    best = layouts;
                }
            }
        }
    } else if (n > 1) {
        layout = maxsize.y < hs.y || maxsize.x < hs.x ? 1 : 0;
    }
    layout = h->adjust_layout(layout);
    if (layout < 0 || layout >= n) layout = 0;

    // The footprint must cover the whole old building, and where the street orientation turns
    // it beyond the checked area every tile must still be this building's or a small city
    // building: anything else would be built over or left half replaced.
    const koord ext = h->get_size(layout);
    if (ext.x < size.x || ext.y < size.y) return;
    std::vector<gebaeude_t*> tiles;
    tiles.reserve(size_t(ext.x * ext.y));
    for (sint16 i = 0; i < ext.x; i++) {
        for (sint16 j = 0; j < ext.y; j++) {
            const koord t = k + koord(i, j);
            if (!may_cover(t)) return;
            tiles.push_back(building_on_foundation(t));
        }
    }

    // A tile counts homes (residential) or jobs (commercial, industrial) by level.
    auto count_tile = [this](building_desc_t::btype type, sint64 lvl) {
        if (type == building_desc_t::city_res)
            add_count(won, 10 * lvl);
        else if (type == building_desc_t::city_com || type == building_desc_t::city_ind)
            add_count(arb, 20 * lvl);
    };
    bool foreign = false;
    size_t index = 0;
    for (sint16 i = 0; i < ext.x; i++) {
        for (sint16 j = 0; j < ext.y; j++) {
            gebaeude_t* t = tiles[index++];
            count_tile(t->get_tile()->get_desc()->get_type(), -(sint64)level);
            t->mark_images_dirty();
            t->set_tile(h->get_tile(layout, i, j), true);
            if (grund_t* gr = welt->lookup_kartenboden(t->get_pos().get_2d())) gr->calc_image();
            // A small building of another city (or of none) joins this one.
            if (t->get_stadt() != this) {
                if (stadt_t* other = t->get_stadt()) other->remove_gebaeude_from_stadt(t);
                foreign = true;
            }
            update_gebaeude_from_stadt(t);
            t->set_stadt(this);
            update_city_street(k + koord(i, j));
            count_tile(h->get_type(), h->get_level());
        }
    }
    if (foreign) {
        pruefe_grenzen(k);
        pruefe_grenzen(k + ext - koord(1, 1));
    }
}
