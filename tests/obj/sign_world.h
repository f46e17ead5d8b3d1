// Test helper: the way world with sign and signal types made from reader bytes, whose image i
// has the number 100 + i, and signs placed on its grounds as the building tool would.
#pragma once

#include "../boden/way_world.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "obj/roadsign.h"

class sign_world_test : public way_world_test {
protected:
    void TearDown() override {
        world.reset();
        roadsign_t::clear_descs();
        way_world_test::TearDown();
    }

    static constexpr image_id img(int i) { return (image_id)(100 + i); }
    // The cursor skin's images: the build tool's cursor and its menu icon.
    static constexpr image_id cursor() { return (image_id)90; }
    static constexpr image_id icon() { return (image_id)91; }

    struct sign_kind_t {
        const char* name;
        uint16 flags = roadsign_desc_t::NONE;
        waytype_t wt = road_wt;
        int images = 4;
        sint8 offset_left = 0;
        uint16 intro = 0;
        uint16 retire = 65535;
        uint16 min_speed = 0;
        const char* maker = nullptr;
    };
    // A registered sign type with images 0 .. images - 1.
    roadsign_desc_t* add_sign(const sign_kind_t& s) {
        pak_bytes_t b;
        b.version(5)
            .u16(s.min_speed)
            .s32(500)
            .u16(s.flags)
            .s8(s.offset_left)
            .u8((uint8)s.wt)
            .u16(s.intro)
            .u16(s.retire);
        roadsign_desc_t* d =
            infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        std::vector<image_id> ids;
        for (int i = 0; i < s.images; i++) ids.push_back(img(i));
        // A type with a single image stands for one without a menu icon: its skin has no icon.
        skin_desc_t* skin = s.images > 1 ? infra_test::cursor_skin(cursor(), icon(), s.name) : nullptr;
        infra_test::set_children(d, {infra_test::text(s.name), s.maker ? infra_test::text(s.maker) : nullptr,
                                     infra_test::image_list(ids), skin});
        made.push_back(d);
        roadsign_t::register_desc(d);
        return d;
    }
    // Puts the sign on its ground and finishes it.
    template <class S>
    S* place(S* sign) {
        ground(sign->get_pos().x, sign->get_pos().y)->obj_add(sign);
        sign->finish_rd();
        return sign;
    }
    koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }
};
