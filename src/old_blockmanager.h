// Reads the signal block list of savegames before version 89000 and turns each pair of
// half-signals at a block boundary into one signal on the track. Static only; newer savegames
// hold nothing of this. The pending half-signals live between rdwr and finish_rd.
#pragma once

#include "jortypes.h"

class karte_t;
class loadsave_t;

class old_blockmanager_t {
public:
    // Forgets pending half-signals; reads the block list of an old savegame being loaded.
    static void rdwr(karte_t* welt, loadsave_t* file);
    // Reads one block: its count, then its half-signals.
    static void rdwr_block(karte_t* welt, loadsave_t* file);
    // Places a signal for every pair read, reports what cannot be restored, deletes the halves.
    static void finish_rd(karte_t* welt);
    // Half-signals read and not yet converted.
    static uint32 get_pending_count();
    // Deletes the half-signals of a load that stopped before they were converted.
    static void discard();
};
