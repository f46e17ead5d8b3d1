// The demo set's own texts: text/en.tab and text/de.tab of the pak folder, the English and
// German names of its objects (factories, goods, buildings, vehicles, ways, trees and the rest).
// An object name that already reads right in a language gets no line in that language's file.
#include <string>
#include <vector>

#include "demo/demo_pakset.h"

namespace {

// One row feeds both language files: write_language reads either the en or the de column and skips
// the row where that column adds nothing. A row can therefore give two entries, one or none.
// {"Kohle", "Coal", nullptr} gives an entry in the English file alone, while {"Oel", "Oil", "Öl"}
// gives one in each. The pointers refer to string literals, so nothing here has to be freed.
struct name_t {
    // The key of an entry, written out exactly as it stands here. It has to stay equal to the name
    // the object is built with, such as "MailTerminal" or "Pier" among the station buildings, so a
    // renamed object needs its row changed too.
    const char* object;
    // Spelling the object name out again has the same effect as null: {"Pier", "Pier", "Anleger"}
    // adds nothing to the English file.
    const char* en; // null: the object name is the English name
    // Independent of en: {"Museum", nullptr, "Museum"} has null in one column and the repeated
    // name in the other, and is left out of both files.
    const char* de; // null: the object name is the German name
};

// Two tree kinds share the English name Beech on purpose, told apart by their object names.
const name_t names[] = {
    // factories, their fields and goods
    {"Kohlebergwerk", "Coal Mine", nullptr},
    {"Eisenerzmine", "Iron Ore Mine", nullptr},
    {"Stahlwerk", "Steel Mill", nullptr},
    {"Holzfarm", "Tree Farm", nullptr},
    {"Holzfeld", "Tree Plantation", nullptr},
    {"Moebelfabrik", "Furniture Factory", "Möbelfabrik"},
    {"Moebelhaus", "Furniture Store", "Möbelhaus"},
    {"Schmiede", "Forge", nullptr},
    {"Coal Power Plant", nullptr, "Kohlekraftwerk"},
    {"Kohlefoerderinsel", "Coal Rig", "Kohleförderinsel"},
    {"Kohle", "Coal", nullptr},
    {"Eisenerz", "Iron Ore", nullptr},
    {"Stahl", "Steel", nullptr},
    {"Holz", "Timber", nullptr},
    {"Moebel", "Furniture", "Möbel"},
    {"Oel", "Oil", "Öl"},
    {"Passagiere", "Passengers", nullptr},
    {"Post", "Mail", nullptr},
    {"None", "None", "Keine"},
    // town buildings, sights and headquarters
    {"RES_cottage", "Cottage", "Häuschen"},
    {"RES_house", "House", "Wohnhaus"},
    {"RES_terrace", "Terraced Houses", "Reihenhäuser"},
    {"RES_flats", "Flats", "Mietshaus"},
    {"RES_block", "Apartment Block", "Wohnblock"},
    {"COM_kiosk", "Kiosk", "Kiosk"},
    {"COM_shop", "Shop", "Laden"},
    {"COM_corner_shop", "Corner Shop", "Eckladen"},
    {"COM_offices", "Offices", "Bürohaus"},
    {"COM_market_hall", "Market Hall", "Markthalle"},
    {"IND_shed", "Shed", "Schuppen"},
    {"IND_workshop", "Workshop", "Werkstatt"},
    {"IND_hall", "Factory Hall", "Fabrikhalle"},
    {"Townhall", "Town Hall", "Rathaus"},
    {"Townhall_1000", "Town Hall", "Rathaus"},
    {"Museum", nullptr, "Museum"},
    {"Obelisk", nullptr, "Obelisk"},
    {"Headquarters_1", "Headquarters", "Firmensitz"},
    {"Headquarters_2", "Large Headquarters", "Großer Firmensitz"},
    // stops and depots
    {"BusStop", "Bus Stop", "Bushaltestelle"},
    {"TruckStop", "Truck Stop", "LKW-Ladestelle"},
    {"TrainStation", "Railway Station", "Bahnhof"},
    {"TrainPlatform", "Platform", "Bahnsteig"},
    {"StationHall", "Station Hall", "Bahnhofshalle"},
    {"GoodsShed", "Goods Shed", "Güterschuppen"},
    {"Warehouse", "Warehouse", "Lagerhaus"},
    {"PostOffice", "Post Office", "Postamt"},
    {"MailTerminal", "Mail Terminal", "Postverteiler"},
    {"TramStop", "Tram Stop", "Straßenbahnhaltestelle"},
    {"MonorailStop", "Monorail Stop", "Einschienenbahnhof"},
    {"MaglevStop", "Maglev Stop", "Magnetbahnhof"},
    {"NarrowgaugeStop", "Narrow Gauge Stop", "Schmalspurbahnhof"},
    {"Harbour", "Harbour", "Hafen"},
    {"FlatHarbour", "Quay", "Kai"},
    {"Pier", "Pier", "Anleger"},
    {"AirportTerminal", "Airport Terminal", "Flughafenterminal"},
    {"CarDepot", "Road Depot", "Straßendepot"},
    {"TrainDepot", "Train Depot", "Lokschuppen"},
    {"TramDepot", "Tram Depot", "Straßenbahndepot"},
    {"MonorailDepot", "Monorail Depot", "Einschienenbahndepot"},
    {"MaglevDepot", "Maglev Depot", "Magnetbahndepot"},
    {"NarrowgaugeDepot", "Narrow Gauge Depot", "Schmalspurdepot"},
    {"ShipDepot", "Shipyard", "Werft"},
    {"AirDepot", "Hangar", "Hangar"},
    // vehicles
    {"Bus", nullptr, "Bus"},
    {"Coach", "Coach", "Reisebus"},
    {"Van", "Van", "Lieferwagen"},
    {"Mail_Van", "Mail Van", "Postauto"},
    {"Bulk_Truck", "Bulk Truck", "Schüttgut-LKW"},
    {"Goods_Truck", "Goods Truck", "Stückgut-LKW"},
    {"Timber_Truck", "Timber Truck", "Holztransporter"},
    {"Steam_Locomotive", "Steam Locomotive", "Dampflok"},
    {"Freight_Locomotive", "Freight Locomotive", "Güterzuglok"},
    {"Coal_Wagon", "Coal Wagon", "Kohlewagen"},
    {"Goods_Wagon", "Goods Wagon", "Güterwagen"},
    {"Timber_Wagon", "Timber Wagon", "Rungenwagen"},
    {"Tram", "Tram", "Straßenbahn"},
    {"Monorail_Car", "Monorail Car", "Einschienenbahnwagen"},
    {"Maglev_Car", "Maglev Car", "Magnetbahnwagen"},
    {"Narrowgauge_Railcar", "Narrow Gauge Railcar", "Schmalspurtriebwagen"},
    {"Cargo_Ship", "Cargo Ship", "Frachtschiff"},
    {"Goods_Ship", "Goods Ship", "Stückgutfrachter"},
    {"Timber_Ship", "Timber Ship", "Holzfrachter"},
    {"Coal_Barge", "Coal Barge", "Kohlekahn"},
    {"Ferry", "Ferry", "Fähre"},
    {"Tug", "Tug", "Schlepper"},
    {"Propeller_Plane", "Propeller Plane", "Propellerflugzeug"},
    {"Red_Car", "Red Car", "Rotes Auto"},
    {"Blue_Car", "Blue Car", "Blaues Auto"},
    {"Walker_Red", "Pedestrian", "Fußgänger"},
    {"Walker_Green", "Pedestrian", "Fußgänger"},
    // ways, bridges, tunnels, signs and power lines
    {"road", "Road", "Straße"},
    {"city_road", "City Road", "Stadtstraße"},
    {"dirt_road", "Dirt Road", "Feldweg"},
    {"elevated_road", "Elevated Road", "Hochstraße"},
    {"rail", "Railway", "Gleis"},
    {"tram_track", "Tram Track", "Straßenbahngleis"},
    {"monorail", "Monorail", "Einschienenbahn"},
    {"maglev", "Maglev Track", "Magnetbahn"},
    {"narrowgauge", "Narrow Gauge Track", "Schmalspurgleis"},
    {"canal", "Canal", "Kanal"},
    {"runway", "Runway", "Start- und Landebahn"},
    {"taxiway", "Taxiway", "Rollbahn"},
    {"powerline", "Power Line", "Stromleitung"},
    {"overheadline", "Overhead Line", "Oberleitung"},
    {"overheadline_fast", "Fast Overhead Line", "Schnelle Oberleitung"},
    {"road_bridge", "Road Bridge", "Straßenbrücke"},
    {"rail_bridge", "Railway Bridge", "Eisenbahnbrücke"},
    {"powerline_bridge", "Power Line Bridge", "Stromleitungsbrücke"},
    {"road_tunnel", "Road Tunnel", "Straßentunnel"},
    {"rail_tunnel", "Railway Tunnel", "Eisenbahntunnel"},
    {"rail_signal", "Signal", "Signal"},
    {"rail_presignal", "Pre-signal", "Vorsignal"},
    {"rail_choose_signal", "Choose Signal", "Wahlsignal"},
    {"choose_sign", "Choose Sign", "Wahlschild"},
    {"one_way_sign", "One-way Sign", "Einbahnstraßenschild"},
    {"speed_sign_30", "Speed Limit 30", "Tempo 30"},
    {"traffic_light", "Traffic Light", "Ampel"},
    // trees and other scenery
    {"Cactus", nullptr, "Kaktus"},
    {"Palm", nullptr, "Palme"},
    {"Cypress", nullptr, "Zypresse"},
    {"Oak", nullptr, "Eiche"},
    {"Birch", nullptr, "Birke"},
    {"Spruce", nullptr, "Fichte"},
    {"Mountain_Pine", "Mountain Pine", "Bergkiefer"},
    {"Snow_Fir", "Snow Fir", "Schneetanne"},
    {"Beech", nullptr, "Buche"},
    {"Copper_Beech", "Beech", "Blutbuche"},
    {"Rock", nullptr, "Felsen"},
    {"Bush", nullptr, "Busch"},
    {"Deer", nullptr, "Hirsch"},
    {"Fence", nullptr, "Zaun"},
};

// Builds the whole file in memory and hands it over in a single write_file call, whose result is
// returned. Entries keep the order of the table, so moving a row moves its lines in the files too.
// The english flag only chooses the column; file and title have to be passed to match it.
bool write_language(const demo_pakset_t& set, const char* file, const char* title, bool english) {
    // The heading line starts with the section sign, given as its two UTF-8 bytes, then "# " and
    // the title. The name pairs start on the line after it, so the title must not contain a line
    // break.
    std::string text = std::string("\xC2\xA7") + "# " + title + "\n";
    for (const name_t& n : names) {
        // May be null, which the next line has to rule out before the pointer is used.
        const char* t = english ? n.en : n.de;
        // The null test must come first, because building a std::string from a null pointer is
        // undefined. The std::string also makes this a comparison of characters; two plain
        // pointers would be compared by address. For "Warehouse" the English name is equal and is
        // skipped, while "Lagerhaus" differs and is written.
        if (!t || std::string(t) == n.object) continue;
        // An entry is two lines, the object name and then its translation, for example "Oel"
        // followed by "Oil". A line break inside either string would shift the pairing of the
        // lines after it.
        text += std::string(n.object) + "\n" + t + "\n";
    }
    // The range covers the characters alone, so no terminating zero byte ends up in the file. The
    // bytes are copied without conversion, which means umlauts arrive in whatever encoding the
    // compiler gave the literals.
    return set.write_file(file, std::vector<uint8>(text.begin(), text.end()));
}

} // namespace

// Writes the English file first and returns true only when both files were written.
bool write_demo_texts(const demo_pakset_t& set) {
    // The && stops at the first failure: if the English file cannot be written, the German one is
    // not attempted. If only the German one fails, the English file has already been written and
    // is not removed here.
    return write_language(set, "text/en.tab", "English names of the demo set's objects", true) &&
           write_language(set, "text/de.tab", "German names of the demo set's objects", false);
}
