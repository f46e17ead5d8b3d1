// Convoys of company 3 read and commanded by its own script; the test starts it with one bus
// standing in the fixture depot.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local me = player_x(3)
	local list = world.get_convoy_list()
	put("convoys in the world: " + list.get_count())
	local bus = null
	foreach (c in list) bus = c
	put("found: " + (bus instanceof convoy_x) + " valid " + bus.is_valid())
	put("in depot: " + bus.is_in_depot() + ", way type " + bus.get_waytype() + ", owner " + bus.get_owner().nr)
	put("vehicles: " + bus.get_vehicles().len() + " " + bus.get_vehicles()[0].get_name())
	put("electric: " + bus.needs_electrification() + ", obsolete: " + bus.has_obsolete_vehicles())
	put("loading limit " + bus.get_loading_limit() + ", level " + bus.get_loading_level())
	put("schedule: " + show(bus.get_schedule() != null))
	put("revenue months: " + bus.get_revenue().len() + " first " + bus.get_revenue()[0])

	// a second bus bought through the depot joins the list at once
	local d = depot_x(fixture.depot.x, fixture.depot.y, fixture.depot.z)
	put("append: " + d.append_vehicle(me, convoy_x(0), vehicle_desc_x("Bus")))
	put("convoys in the world now: " + list.get_count() + ", in the depot " + d.get_convoy_list().len())
	put("out of range: " + list[list.get_count()].id + " " + list[list.get_count()].is_valid())

	// destroying the first leaves its instance invalid
	local id = bus.id
	put("destroy: " + bus.destroy(me))
	put("after destroy: valid " + bus.is_valid() + ", reading names it " + (attempt(@() bus.get_name()) == "error: Invalid convoi id " + id))
	put("count after destroy: " + list.get_count())
	put("bad line: " + attempt(@() list[0].set_line(me, line_x(0))))
	put("bad id: " + attempt(@() convoy_x(64999).get_pos()))
	put("max speed: " + convoy_x.calc_max_speed(64000, 100000, 160))
	return ::out
}
