// One piece of power line on a ground. Touching pieces share one power net; building a piece
// joins the nets around it and removing one splits its net, each by a flood fill that visits
// only the pieces whose net changes (an explicit stack, so huge nets cannot exhaust the stack).
#pragma once

#include <mutex>

#include "dataobj/ribi.h"
#include "jorobj.h"

class fabrik_t;
class grund_t;
class powernet_t;
class skin_desc_t;
class way_desc_t;

class leitung_t : public obj_t {
public:
    // Fraction bits of the nets' 16.16 ratios.
    static constexpr uint8 FRACTION_PRECISION = 16;
    // Power amounts shifted right by this give megawatts (4096 units = 1 MW).
    static constexpr uint32 POWER_TO_MW = 12;

    // Registers the loaders of lines, feeders and consumers with the object list.
    static void register_loader();

    // The directions in which a ground lets a power line leave it.
    static ribi_t::ribi get_powerline_ribi(const grund_t* gr);
    // The factory on the first of the four squares north, south, east and west of pos, or null.
    static fabrik_t* suche_fab_4(koord pos);

    // A piece owned by player with the default power line type, no net yet; the caller adds it
    // to its ground and then calls finish_rd.
    leitung_t(koord3d pos, player_t* player);
    explicit leitung_t(loadsave_t* file);
    // Splits the net where the piece leaves it and takes its maintenance back.
    ~leitung_t() override;

    // Books half the price as removal cost on player.
    void cleanup(player_t* player) override;
    const char* get_name() const override { return "Leitung"; }
    typ get_typ() const override { return leitung; }
    waytype_t get_waytype() const override { return powerline_wt; }
    void rotate90() override;
    image_id get_image() const override { return is_crossing ? IMG_EMPTY : image; }
    // Over a way the line is drawn in front of vehicles.
    image_id get_front_image() const override { return is_crossing ? image : IMG_EMPTY; }
    void rdwr(loadsave_t* file) override;
    // Joins the nets around, recomputes the images and books the maintenance.
    void finish_rd() override;
    // Net id, demand, generation and usage of the net.
    void info(cbuffer_t& buf) const override;
    // Public pieces may be removed by any company.
    const char* is_deletable(const player_t* player) override;
    void calc_image() override;

    // Moves the piece onto net n; feeders and consumers move their supply or demand along.
    virtual void set_net(powernet_t* n);
    powernet_t* get_net() const { return net; }
    const way_desc_t* get_desc() const { return desc; }
    void set_desc(const way_desc_t* d) { desc = d; }
    ribi_t::ribi get_ribi() const { return ribi; }

    // Recomputes the directions of this piece and the images of it and its neighbours on its net.
    void calc_neighbourhood();
    // Fills nb (north, south, east, west) with the connected neighbour pieces, null where there
    // is none; returns how many there are.
    int gimme_neighbours(leitung_t** nb) const;
    // Moves this piece and every connected piece not yet on n onto n.
    void replace(powernet_t* n);

protected:
    // Held while the images of a piece and its neighbours are recomputed.
    static std::mutex calc_image_mutex;

    // Image index of a transformer skin, moved to the winter forms (+2) in snow when the skin
    // has them; IMG_EMPTY beyond the skin's images.
    static image_id skin_image(const skin_desc_t* skin, uint32 index, bool in_snow);

    void set_image(image_id i) { image = i; }
    image_id get_line_image() const { return image; }
    void clear_crossing() { is_crossing = false; }
    // The factory a transformer belongs to, linked to this piece: beside a surface transformer,
    // right above an underground one; null when there is none or it has a transformer already.
    fabrik_t* link_factory();
    // The ground of the piece while it is on a living map; null while the world is destroyed,
    // when the ground is gone or for a piece that never joined a net.
    grund_t* live_ground() const;

    // The transformers' shared parts (feeders move supply, consumers demand).
    using net_amount_fn = void (powernet_t::*)(uint32);
    // Moves amount from the old net to n and the piece onto n.
    void move_net_amount(powernet_t* n, uint32 amount, net_amount_fn add, net_amount_fn sub);
    // Sets amount to p and the net's sum along with it.
    void change_net_amount(uint32& amount, uint32 p, net_amount_fn add, net_amount_fn sub);
    // After finish_rd of the line: books the transformer's maintenance and shows the skin's first image.
    void finish_transformer(const skin_desc_t* skin);
    // Before the line goes: unlinks fab from its factory and, on a living map, takes amount from
    // the net and the transformer's maintenance back.
    void leave_transformer(fabrik_t*& fab, uint32 amount, net_amount_fn sub, bool live);
    // Shows img when it is not the image drawn, marking the old one for redraw.
    void show_skin_image(image_id img);

private:
    // Joins this piece to the nets of its neighbours (under the joining lock).
    void verbinde();

    image_id image = IMG_EMPTY;
    bool is_crossing = false;
    ribi_t::ribi ribi = ribi_t::none;
    powernet_t* net = nullptr;
    const way_desc_t* desc;
};
