// Building and tree types: the type constants, sizes by rotation, costs, the kinds of stops,
// the lists by type and the stations that fit a way type and goods. Runs with the timeline off.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }
function has(list, name) { return list.filter(@(i, d) d.get_name() == name).len() > 0 }

function run_test() {
	local b = building_desc_x
	put("constants: " + [b.attraction_city, b.attraction_land, b.monument, b.factory, b.townhall, b.headquarter,
		b.harbour, b.flat_harbour, b.depot, b.station, b.station_extension].reduce(@(x, y) x + " " + y))
	local freight = building_desc_x("Freight rail stop")
	local sizes = []
	foreach (r in [0, 1, 2, 3, 257]) {
		local s = freight.get_size(r)
		sizes.append(r + ":" + s.x + "x" + s.y)
	}
	put("sizes " + sizes.reduce(@(x, y) x + " " + y) + ", a coord " + (freight.get_size(0) instanceof coord))
	put("cost " + freight.get_cost() + ", maintenance " + freight.get_maintenance() + ", capacity " +
		freight.get_capacity())
	local rows = []
	foreach (name in ["Freight rail stop", "Rail terminus", "Fixture rail depot"]) {
		local d = building_desc_x(name)
		rows.append(name + ": type " + d.get_type() + " wt " + d.get_waytype() + " hq " + d.get_headquarter_level() +
			" pax " + d.enables_pax() + " mail " + d.enables_mail() + " freight " + d.enables_freight() +
			" terminus " + d.is_terminus() + " under " + d.can_be_built_underground() + " above " +
			d.can_be_built_aboveground() + " attraction " + d.is_attraction())
	}
	foreach (r in rows) put(r)
	local hq = building_desc_x.get_building_list(b.headquarter)
	put("headquarters have levels: " + (hq.len() > 0 && hq.filter(@(i, h) h.get_headquarter_level() < 0).len() == 0))
	local stations = building_desc_x.get_building_list(b.station)
	put("one station list: " + has(stations, "Fixture rail depot") + " " + has(stations, "Freight rail stop") +
		", same for depot " + (building_desc_x.get_building_list(b.depot).len() == stations.len()))
	put("empty lists: factory " + building_desc_x.get_building_list(b.factory).len() + ", 0 " +
		building_desc_x.get_building_list(0).len() + ", -1 " + building_desc_x.get_building_list(-1).len() +
		", 257 " + building_desc_x.get_building_list(257).len())
	local pax = building_desc_x.get_available_stations(b.station, wt_rail, good_desc_x.passenger)
	put("rail passenger stops: terminus " + has(pax, "Rail terminus") + ", freight stop " +
		has(pax, "Freight rail stop") + ", all pax " + (pax.filter(@(i, d) !d.enables_pax()).len() == 0))
	local any = building_desc_x.get_available_stations(b.station, wt_rail, {})
	put("no goods filter: " + has(any, "Rail terminus") + " " + has(any, "Freight rail stop"))
	local depots = building_desc_x.get_available_stations(b.depot, wt_rail, good_desc_x.mail)
	put("rail depots ignore goods: " + has(depots, "Fixture rail depot") + ", only depots " +
		(depots.filter(@(i, d) d.get_type() != b.depot).len() == 0))
	put("not a station type: " + building_desc_x.get_available_stations(b.townhall, wt_road, {}).len() +
		", other way type " + has(building_desc_x.get_available_stations(b.station, wt_road, {}), "Rail terminus"))
	put("goods null: " + (attempt(@() building_desc_x.get_available_stations(b.station, wt_rail, null)).find("error") == 0))
	put("no size without descriptor: " + (attempt(@() building_desc_x("nothing").get_size(0)).find("error") == 0))
	put("trees: unknown " + tree_desc_x("no such tree").is_valid())
	return ::out
}
