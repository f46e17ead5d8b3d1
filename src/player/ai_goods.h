// The freight computer player: picks a consumer whose supply tree has gaps, builds the deepest
// missing link by rail, road or a first leg by ship, and retires convoys that lose money. One
// state transition per step(); the tree walks cost one route search per link and step.
#pragma once

#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "player/ai.h"
#include "tpl/slist_tpl.h"
#include "tpl/vector_tpl.h"

class fabrik_t;
class goods_desc_t;
class vehicle_desc_t;
class way_desc_t;

class ai_goods_t : public ai_t {
public:
    // The plan's states; the values are saved.
    enum state {
        NR_INIT = 0,
        NR_SAMMLE_ROUTEN,
        NR_BAUE_ROUTE1,
        NR_BAUE_SIMPLE_SCHIENEN_ROUTE,
        NR_BAUE_STRASSEN_ROUTE,
        NR_BAUE_WATER_ROUTE,
        NR_BAUE_CLEAN_UP,
        NR_RAIL_SUCCESS,
        NR_ROAD_SUCCESS,
        NR_WATER_SUCCESS,
        CHECK_CONVOI
    };

    // A link found impossible: goods ware from fab1 to fab2.
    struct fabconnection_t {
        const fabrik_t* fab1;
        const fabrik_t* fab2;
        const goods_desc_t* ware;
        bool operator==(const fabconnection_t& o) const {
            return fab1 == o.fab1 && fab2 == o.fab2 && ware == o.ware;
        }
    };

    // The figures of the rail and road estimate of a link.
    struct estimate_t {
        sint32 count_rail = 255;
        sint32 count_road = 255;
        sint64 cost_rail = 2147483647;
        sint64 cost_road = 2147483647;
    };

    explicit ai_goods_t(uint8 nr);
    ~ai_goods_t() override;
    uint8 get_ai_id() const override { return AI_GOODS; }

    // This player never flies: the switch stays off whatever it is given.
    void set_air_transport(bool) override { air_transport = false; }
    // Switching off drops the link being built (the root consumer stays).
    void set_active(bool on) override;
    void step() override;
    // Forgets the three oldest impossible links so that they are tried again.
    void new_year() override;
    void rotate90(sint16 y_size) override;
    // A deleted factory of the plan ends or cleans up the plan; its forbidden links go.
    void notify_factory(notification_factory_t flag, const fabrik_t* fab) override;
    void rdwr(loadsave_t* file) override;

    bool is_forbidden(const fabrik_t* fab1, const fabrik_t* fab2, const goods_desc_t* ware) const;
    void add_forbidden(const fabrik_t* fab1, const fabrik_t* fab2, const goods_desc_t* ware);
    const slist_tpl<fabconnection_t*>& get_forbidden_connections() const { return forbidden_connections; }

    // Links still missing below fab, or -1 when its tree cannot be completed (a slot without
    // suppliers, or a factory met again on the walk).
    sint32 get_factory_tree_missing_count(const fabrik_t* fab);
    // Sets start, ziel and freight to the deepest unconnected link below fab; false for none.
    // A factory that makes its goods from inputs is linked, from below or above, only while
    // chain_can_complete() holds for it.
    bool get_factory_tree_lowest_missing(const fabrik_t* fab);
    // Whether every input slot of fab holds goods, is served by a connected supplier or has a
    // supplier whose link is neither forbidden nor known to lose; a link into a factory that
    // lacks one of its inputs would stand, and one from it would wait for ever. The new road
    // tiles the missing input links need at least (the nearest such supplier's distance each)
    // are added to tiles.
    bool inputs_can_come(const fabrik_t* fab, sint64* tiles = nullptr);
    // Whether the manufacturer fab can be made to deliver goods to consumer: its inputs can
    // come, the link to consumer is not known to lose, and the plan's money covers new road on
    // the distances of all those links at rough_road_tile_cost().
    bool chain_can_complete(const fabrik_t* fab, const fabrik_t* consumer, const goods_desc_t* goods);
    // What a tile of new road costs at least where land has to be cleared: the road the
    // registry offers for goods and the removal of a tree; 0 without a road for them.
    sint64 rough_road_tile_cost(const goods_desc_t* goods) const;
    // Whether the estimate's road figures, for the truck and road the registry offers for goods,
    // say that a link from fab1 to fab2 loses money; false when they cannot be made.
    bool road_link_loses(const fabrik_t* fab1, const fabrik_t* fab2, const goods_desc_t* goods) const;
    // The truck and the road a road link of goods would use, as the estimate chooses them;
    // false when the registry has none or road transport is off.
    bool road_kind(const goods_desc_t* goods, const vehicle_desc_t*& truck, const way_desc_t*& road) const;

    // The rail car count of a train: from production times distance per car capacity and
    // speed, at most 22, limited by the engine's pull, then rounded up to odd.
    static sint32 guess_rail_cars(uint32 prod, uint32 dist, uint32 capacity, uint32 speed, uint32 power,
                                  uint32 gear);
    // The net daily cost of a train of count cars (at least 3 are assumed); value and bonus of
    // the goods, speed of the link, maintenance of the track; the income part into income.
    static sint64 rail_net_cost(sint32 count, uint32 dist, uint32 value, uint32 bonus, uint32 speed,
                                uint32 capacity, uint32 car_cost, uint32 engine_cost, sint64 maintenance,
                                sint64* income = nullptr);
    // The truck count: from production times distance, at least 2, at most 254, then limited
    // to 15 trucks per speed unit of distance (at least 2).
    static sint32 guess_road_cars(uint32 prod, uint32 dist, uint32 capacity, uint32 speed);
    // The net daily cost of count trucks on a road link; the income part into income.
    static sint64 road_net_cost(sint32 count, uint32 dist, uint32 value, uint32 bonus, uint32 speed,
                                uint32 capacity, uint32 truck_cost, sint64 maintenance,
                                sint64* income = nullptr);
    // Income per unit of speed (1000 = 1.0) of goods with this bonus at speed.
    static sint64 speed_factor(sint32 speed, uint32 bonus) {
        return ((speed - 80) * (sint64)bonus + 8000) / 1000;
    }

    state get_state() const { return plan_state; }
    void set_state(state s) { plan_state = s; }
    const fabrik_t* get_root() const { return root; }
    const fabrik_t* get_start() const { return start; }
    const fabrik_t* get_ziel() const { return ziel; }
    const goods_desc_t* get_freight() const { return freight; }
    sint32 get_count_rail() const { return count_rail; }
    sint32 get_count_road() const { return count_road; }
    sint32 get_next_construction_steps() const { return next_construction_steps; }
    koord get_platz1() const { return platz1; }
    koord get_size1() const { return size1; }
    koord get_platz2() const { return platz2; }
    koord get_size2() const { return size2; }
    koord get_harbour() const { return harbour; }

    // ---- building transport (ai_goods_build.cc)
    // Adds every tile within radius of each tile the list held, each once, in order; off-map
    // tiles are left out.
    static void add_neighbourhood(vector_tpl<koord>& list, uint16 radius);
    // Finds and marks the station sites at qfab and zfab; length 0 asks for road stops.
    bool suche_platz1_platz2(fabrik_t* qfab, fabrik_t* zfab, int length);
    // Levels both station sites, lays their tracks and the track between them.
    bool create_simple_rail_transport();
    // Builds the station tiles at p for anz_vehikel cars; the cars that fit (0 when none do).
    int baue_bahnhof(const koord* p, int anz_vehikel);
    // Electrifies when needed and creates the train with its schedule.
    void create_rail_transport_vehikel(koord platz1, koord platz2, int anz_vehikel, int minimum_loading);
    // Builds the two road stops, a truck line and the trucks.
    void create_road_transport_vehikel(fabrik_t* qfab, int anz_vehikel);
    // Builds the dock, a ship line and the ships; false when the dock or its stop is missing.
    bool create_ship_transport_vehikel(fabrik_t* qfab, int anz_vehikel);
    // The station length in tiles for count cars of car_len behind an engine of engine_len.
    static sint32 station_tiles(sint32 count, sint32 car_len, sint32 engine_len) {
        return std::max<sint32>(1, (count * car_len + engine_len + 15) / 16);
    }
    // Cars of car_len a station of tiles holds behind an engine of engine_len.
    static sint32 cars_in_station(sint32 tiles, sint32 car_len, sint32 engine_len) {
        return car_len > 0 ? (tiles * 16 - engine_len) / car_len : 0;
    }
    // Whether a terraforming route of t tiles beats a plain one of p: more than a tenth shorter
    // (or no plain one of more than 4 tiles); both must be longer than 4 tiles to count.
    static bool terraformed_track_pays(uint32 p, uint32 t) { return t > 4 && (10 * t < 9 * p || p <= 4); }

private:
    // The handling of one state; each sets the next.
    void step_init();
    void step_collect();
    void step_estimate();
    void step_rail();
    void step_road();
    void step_water();
    void step_clean_up();
    void step_success(bool rail);
    void step_check_convoi();
    // After the rail attempt: road when planned and sites are found, else the clean-up.
    void road_or_clean_up();
    // Whether a factory at a stop of cnv's schedule takes cnv's goods and orders none of them.
    bool consumer_full(convoihandle_t cnv) const;
    // Retires a convoy and what it leaves unused.
    void retire(convoihandle_t cnv);
    // Destroys every convoy of a line and deletes it.
    void remove_line(linehandle_t line);
    // Removes the way of wt between two points with the way remover.
    bool remove_way(waytype_t wt, koord from, koord to);
    // The remembered answer of ai_t::is_connected within this step.
    bool connected(koord from, koord to, const goods_desc_t* goods);
    // Lets the frame clock run during a long search, never in network games and never
    // re-entering this player.
    void searches_interrupt_check(const char* caller);

    sint32 missing_count(const fabrik_t* fab, vector_tpl<const fabrik_t*>& path);
    bool lowest_missing(const fabrik_t* fab, vector_tpl<const fabrik_t*>& path);

    state plan_state = NR_INIT;
    fabrik_t* root = nullptr;
    fabrik_t* start = nullptr;
    fabrik_t* ziel = nullptr;
    const goods_desc_t* freight = nullptr;
    const vehicle_desc_t* rail_vehicle = nullptr;
    const vehicle_desc_t* rail_engine = nullptr;
    const vehicle_desc_t* road_vehicle = nullptr;
    const vehicle_desc_t* ship_vehicle = nullptr;
    const way_desc_t* rail_weg = nullptr;
    const way_desc_t* road_weg = nullptr;
    sint32 count_rail = 0;
    sint32 count_road = 0;
    sint32 count = 0;
    sint32 next_construction_steps = 0;
    koord platz1, size1, platz2, size2;
    koord harbour = koord::invalid;
    slist_tpl<fabconnection_t*> forbidden_connections;

    // is_connected answers of the running step.
    struct connection_answer_t {
        koord from, to;
        const goods_desc_t* goods;
        bool yes;
    };
    vector_tpl<connection_answer_t> connection_answers;
    // Set while step() runs, so that a frame run from a search cannot step the player again.
    bool stepping = false;

    friend class ai_goods_test;
    friend class ai_goods_tools_test;
};
