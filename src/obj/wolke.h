// A short-lived puff of smoke above a tile: it runs through its smoke kind's images in 2500 ms
// of the frame clock while rising nine pixels, then deletes itself. Never saved. Deleted clouds
// leave their memory to the next ones, so steady smoking allocates nothing.
#pragma once

#include "jorobj.h"
#include "sync_steppable.h"
#include "tpl/vector_tpl.h"

class skin_desc_t;

class wolke_t : public obj_no_info_t, public sync_steppable {
public:
    // A cloud's whole life in ms; the last age a cloud can have is one below.
    static constexpr uint16 LIFETIME = 2500;

    // The smoke kinds in loading order.
    static vector_tpl<const skin_desc_t*> all_clouds;

    // Enters a smoke skin; one of the same name already there is replaced in place. False when
    // desc itself is already there.
    static bool register_desc(const skin_desc_t* desc);
    // Forgets every cloud kind.
    static void clear_descs() { all_clouds.clear(); }
    // Enters the reader of old saved clouds with the object lists.
    static void register_loader();

    // desc must be registered. The creator adds the cloud to its ground and then to the world's
    // way eye-candy list.
    wolke_t(koord3d pos, sint8 x_off, sint8 y_off, const skin_desc_t* desc);
    // Consumes an old record; the cloud is off the map and meant to be deleted at once.
    explicit wolke_t(loadsave_t* file);
    ~wolke_t() override;

    const char* get_name() const override { return "Wolke"; }
    typ get_typ() const override { return sync_wolke; }
    void rotate90() override;
    image_id get_image() const override { return image_at(insta_zeit); }
    // Only reads: clouds are never written.
    void rdwr(loadsave_t* file) override;
    sync_result sync_step(uint32 delta_t) override;

    // ---- reuse of cloud memory
    // Factories and vehicles make and drop clouds several times a second: the memory of a
    // deleted cloud is kept, at most KEPT_CLOUDS blocks for all threads, and the next cloud
    // takes it before the heap is asked.
    static constexpr uint32 KEPT_CLOUDS = 1024;
    static void* operator new(size_t size);
    static void operator delete(void* p, size_t size) noexcept;
    // The blocks kept for new clouds now.
    static uint32 get_kept_clouds();

    uint16 get_age() const { return insta_zeit; }
    sint8 get_base_y_off() const { return base_y_off; }

private:
    image_id image_at(uint16 age) const;
    static sint8 birth_offset(sint16 y_off) { return y_off < -120 ? sint8(-128) : sint8(y_off - 8); }

    uint16 insta_zeit = 0;
    sint8 base_y_off = 0;
    uint8 cloud_nr = 0;
};
