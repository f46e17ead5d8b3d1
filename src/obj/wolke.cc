/*
 * Lets a puff of smoke rise and change its image until its lifetime is over, and recycles the
 * memory of deleted clouds. sync_step ages the cloud and derives image and height from the age,
 * and its end state tells the destructor whether to leave the sync list. Clouds read from old
 * savegames are not on the map, so their destructor touches neither screen nor list.
 */
#include "obj/wolke.h"

#include <cstring>
#include <mutex>
#include <new>

#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "descriptor/skin_desc.h"
#include "jordebug.h"
#include "jorworld.h"
#include "jorteardown.h"

// Clouds store an index into this list rather than a pointer, so entries must keep their places.
vector_tpl<const skin_desc_t*> wolke_t::all_clouds;

namespace {

obj_t* load_wolke(loadsave_t* file) {
    return new wolke_t(file);
}

// The memory of deleted clouds, shared by all threads (loading reads old clouds on worker
// threads). Made once and never freed, so that a cloud deleted while the program ends still
// finds it.
struct kept_clouds_t {
    std::mutex lock;
    void* blocks[wolke_t::KEPT_CLOUDS];
    uint32 count = 0;
};

kept_clouds_t& kept_clouds() {
    static kept_clouds_t* kept = new kept_clouds_t();
    return *kept;
}

} // namespace

// Blocks of exactly this size are reused, last one first. The lock is already released when the
// general allocator is called.
void* wolke_t::operator new(size_t size) {
    if (size == sizeof(wolke_t)) {
        kept_clouds_t& kept = kept_clouds();
        const std::lock_guard<std::mutex> guard(kept.lock);
        if (kept.count > 0) return kept.blocks[--kept.count];
    }
    return ::operator new(size);
}

void wolke_t::operator delete(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == sizeof(wolke_t)) {
        kept_clouds_t& kept = kept_clouds();
        const std::lock_guard<std::mutex> guard(kept.lock);
        // When the store is full, the block goes back to the general allocator.
        if (kept.count < KEPT_CLOUDS) {
            kept.blocks[kept.count++] = p;
            return;
        }
    }
    ::operator delete(p);
}

uint32 wolke_t::get_kept_clouds() {
    kept_clouds_t& kept = kept_clouds();
    const std::lock_guard<std::mutex> guard(kept.lock);
    return kept.count;
}

void wolke_t::register_loader() {
    objlist_t::register_loader(obj_t::sync_wolke, load_wolke);
}

bool wolke_t::register_desc(const skin_desc_t* desc) {
    for (const skin_desc_t*& cloud : all_clouds) {
        if (strcmp(cloud->get_name(), desc->get_name()) == 0) {
            // Replacing in place keeps the index, so existing clouds show the new images.
            cloud = desc;
            return true;
        }
    }
    if (all_clouds.is_contained(desc)) return false;
    all_clouds.append(desc);
    return true;
}

wolke_t::wolke_t(koord3d pos, sint8 x_off, sint8 y_off, const skin_desc_t* desc) : obj_no_info_t(pos) {
    if (!all_clouds.is_contained(desc))
        dbg->fatal("wolke_t::wolke_t()", "Wolke without description at (%s)", pos.get_str());
    cloud_nr = uint8(all_clouds.index_of(desc));
    set_xoff(x_off);
    base_y_off = birth_offset(y_off);
    set_yoff(base_y_off);
}

wolke_t::wolke_t(loadsave_t* file) : obj_no_info_t() {
    rdwr(file);
    set_flag(not_on_map);
}

wolke_t::~wolke_t() {
    if (world_teardown_t::active()) return;
    if (get_flag(not_on_map)) return;
    mark_image_dirty(get_image(), get_yoff());
    // At LIFETIME - 1 sync_step has already asked for deletion through its result; a cloud removed
    // earlier has to leave the list here.
    if (insta_zeit != LIFETIME - 1 && welt) welt->sync_way_eyecandy_remove(this);
}

image_id wolke_t::image_at(uint16 age) const {
    if (cloud_nr >= all_clouds.get_count()) return IMG_EMPTY;
    const skin_desc_t* desc = all_clouds[cloud_nr];
    // Spreads the images evenly over the lifetime: at half of it, 5 images give index 2.
    return desc->get_image_id(uint32(age) * desc->get_count() / LIFETIME);
}

void wolke_t::rdwr(loadsave_t* file) {
    if (file->is_saving()) dbg->fatal("wolke_t::rdwr()", "clouds are never saved");
    obj_t::rdwr(file);
    // Old records are read and discarded, which keeps the stream in step for the next object.
    sint32 ignored_long = 0;
    sint16 ignored_short = 0;
    file->rdwr_long(ignored_long);
    file->rdwr_short(ignored_short);
    file->rdwr_short(ignored_short);
}

sync_result wolke_t::sync_step(uint32 delta_t) {
    const image_id old_image = get_image();
    insta_zeit = uint16(insta_zeit + delta_t);
    if (insta_zeit >= LIFETIME - 1) {
        insta_zeit = LIFETIME - 1;
        return SYNC_DELETE;
    }
    const image_id new_image = get_image();
    // Computed from the birth height, so rounding does not add up: an age of 600 gives a rise of
    // 2.
    const sint8 new_yoff = sint8(base_y_off - (insta_zeit >> 8));
    if (new_yoff == get_yoff() && new_image == old_image) return SYNC_OK;
    if (!get_flag(dirty)) {
        set_flag(dirty);
        mark_image_dirty(old_image, get_yoff());
    }
    if (new_image != old_image) mark_image_dirty(new_image, new_yoff);
    set_yoff(new_yoff);
    return SYNC_OK;
}

void wolke_t::rotate90() {
    set_yoff(sint8(base_y_off + 8));
    obj_t::rotate90();
    base_y_off = birth_offset(get_yoff());
    // The rise so far is left out of the turn and applied again afterwards.
    set_yoff(sint8(base_y_off - (insta_zeit >> 8)));
}
