/*
 * Checks how a speed record passes from candidate to announced record. A report first makes a
 * convoy the candidate, and the message comes only when the same convoy reports again in a later
 * month. The records write into the message_t given to them, where the test reads the result.
 */
#include "dataobj/records.h"

#include "jorconvoi.h"
#include "jormesg.h"
#include "player/jorplay.h"
#include "test_objects.h"

namespace {

class train_t : public vehicle_t {
public:
    explicit train_t(waytype_t wt) : wt(wt) {}
    typ get_typ() const override { return rail_vehicle; }
    image_id get_image() const override { return IMG_EMPTY; }
    waytype_t get_waytype() const override { return wt; }
    waytype_t wt;
};

TEST(records, ACandidateIsAnnouncedTheNextMonth) {
    message_t msg;
    records_t records(&msg);
    player_t owner(3);
    train_t loco(track_wt), tram(tram_wt);
    convoi_t c1(&owner, "Express"), c2(&owner, "Slow"), c3(&owner, "Tram");
    c1.add_vehicle(&loco);
    c2.add_vehicle(&loco);
    c3.add_vehicle(&tram);
    convoihandle_t h1(&c1), h2(&c2), h3(&c3);

    // The last argument is the month. The speed reads back one lower than reported, 1279 for 1280,
    // and trams share the railway record.
    records.notify_record(h1, 1280, koord(4, 5), 100);
    EXPECT_EQ(records.get_record_speed(track_wt), 1279);
    EXPECT_EQ(records.get_record_speed(tram_wt), 1279);
    records.notify_record(h1, 1280, koord(4, 5), 100);
    EXPECT_EQ(msg.get_count(), 0u);
    // A new month is not enough: another convoy with an equal speed neither triggers the
    // announcement nor replaces the candidate.
    records.notify_record(h2, 1280, koord(4, 5), 101);
    EXPECT_EQ(msg.get_count(), 0u);
    records.notify_record(h1, 1280, koord(4, 5), 101);
    ASSERT_EQ(msg.get_count(), 1u);
    EXPECT_STREQ(msg.get_message(0).msg, "New world record for railways: 99.9 km/h by Express.");
    // The colour combines the owner's number 3 with the flag bit 0x800000.
    EXPECT_EQ(msg.get_message(0).color, 3u | 0x800000u);
    EXPECT_EQ(msg.get_message(0).type, message_t::new_vehicle);
    EXPECT_EQ(records.get_record(track_wt)->owner, &owner);
    // Announced once only.
    records.notify_record(h1, 1280, koord(4, 5), 102);
    EXPECT_EQ(msg.get_count(), 1u);

    // A faster tram takes the railway record as a new candidate.
    records.notify_record(h3, 1400, koord(1, 1), 102);
    // The owner is null until a record is announced, so a new candidate also clears the former
    // holder.
    EXPECT_EQ(records.get_record(track_wt)->owner, nullptr);
    EXPECT_EQ(records.get_record_speed(track_wt), 1399);
    EXPECT_EQ(records.get_record_speed(powerline_wt), 0);
    records.clear_speed_records();
    EXPECT_EQ(records.get_record_speed(track_wt), 0);
    // Convoys and vehicles live on the stack, so the handles are detached and the vehicles flagged
    // as off the map before they are destroyed.
    for (convoihandle_t h : {h1, h2, h3}) h.detach();
    loco.set_flag(obj_t::not_on_map);
    tram.set_flag(obj_t::not_on_map);
}

} // namespace
