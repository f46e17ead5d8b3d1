// A packet of goods or passengers on its way through the network: its kind, amount, final stop,
// next transfer stop and target square. A small value type copied freely; it owns nothing.
#pragma once

#include "dataobj/koord.h"
#include "halthandle_t.h"
#include "jortypes.h"

class goods_desc_t;
class karte_t;
class loadsave_t;

typedef uint32 goods_amount_t;

class ware_t {
public:
    // Goods index to descriptor; index 2 (no freight) and unused indices map to null.
    static const goods_desc_t* index_to_desc[256];
    // The largest amount a packet holds (23 bits).
    static constexpr goods_amount_t GOODS_AMOUNT_LIMIT = (1u << 23) - 1;

    ware_t() : index(0), menge(0), to_factory(0) {}
    explicit ware_t(const goods_desc_t* desc);
    explicit ware_t(loadsave_t* file) : ware_t() { rdwr(file); }

    halthandle_t get_ziel() const { return ziel; }
    void set_ziel(halthandle_t h) { ziel = h; }
    halthandle_t get_zwischenziel() const { return zwischenziel; }
    void set_zwischenziel(halthandle_t h) { zwischenziel = h; }
    halthandle_t& access_zwischenziel() { return zwischenziel; }
    koord get_zielpos() const { return zielpos; }
    void set_zielpos(koord k) { zielpos = k; }

    const goods_desc_t* get_desc() const { return index_to_desc[index]; }
    uint8 get_index() const { return (uint8)index; }
    void set_index(uint8 i) { index = i; }
    // Name, mass unit and category of the goods (index 2 and unknown indices: "None", "", 0).
    const char* get_name() const;
    const char* get_mass() const;
    uint8 get_catg() const;

    goods_amount_t get_amount() const { return menge; }
    // Sets the amount, cut to GOODS_AMOUNT_LIMIT.
    void set_amount(goods_amount_t m) { menge = m > GOODS_AMOUNT_LIMIT ? GOODS_AMOUNT_LIMIT : m; }
    bool is_to_factory() const { return to_factory != 0; }
    void set_to_factory(bool on) { to_factory = on ? 1 : 0; }

    // Adds number; returns the part that did not fit below GOODS_AMOUNT_LIMIT.
    goods_amount_t add_goods(goods_amount_t number);
    // Takes number away; returns the shortfall when the packet held less.
    goods_amount_t remove_goods(goods_amount_t number);
    bool is_goods_amount_maxed() const { return menge == GOODS_AMOUNT_LIMIT; }

    bool operator==(const ware_t& w) const {
        return index == w.index && menge == w.menge && to_factory == w.to_factory && ziel == w.ziel &&
               zwischenziel == w.zwischenziel && zielpos == w.zielpos;
    }
    bool operator!=(const ware_t& w) const { return !(*this == w); }
    // Same goods, final stop and factory flag (and target tile for a factory): stops merge such
    // packets.
    bool same_destination(const ware_t& w) const {
        return index == w.index && ziel == w.ziel && to_factory == w.to_factory &&
               (!to_factory || zielpos == w.zielpos);
    }

    // The packet's savegame record (inside its owner's record).
    void rdwr(loadsave_t* file);
    // Repairs a loaded packet once all stops exist.
    void finish_rd(karte_t* welt);
    // Turns the target a quarter turn (y_size: the old map's last y index).
    void rotate90(sint16 y_size);
    // A factory-bound packet heads for the origin tile of the factory covering its target.
    void update_factory_target();

    // Revenue factor of one unit carried at speed_kmh by a vehicle of waytype wt; an average
    // speed of 0 or below counts as "no bonus" (factor 1000).
    static sint64 calc_revenue(const goods_desc_t* desc, waytype_t wt, sint32 speed_kmh);

private:
    uint32 index : 8;
    uint32 menge : 23;
    uint32 to_factory : 1;
    halthandle_t ziel;
    halthandle_t zwischenziel;
    koord zielpos = koord::invalid;
};
