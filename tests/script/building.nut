// A building tile and a depot read by company 3's script, and a bus bought in its depot.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local s = fixture.sight, p = fixture.depot
	local b = building_x(s.x, s.y, s.z)
	put("sight: townhall " + b.is_townhall() + ", city " + show(b.get_city()) + ", factory " + show(b.get_factory()))
	put("desc: " + (b.get_desc() instanceof building_desc_x))
	put("same as its neighbour: " + b.is_same_building(building_x(s.x + 1, s.y, s.z)))
	// the VM's own parameter check refuses what is no object at all
	put("same as an integer: " + (attempt(@() b.is_same_building(5)).find("error") == 0))

	local d = depot_x(p.x, p.y, p.z)
	put("depot kind " + d.get_type() + ", convoys " + d.get_convoy_list().len())
	put("buy: " + d.append_vehicle(player_x(3), convoy_x(0), vehicle_desc_x("Bus")))
	local list = d.get_convoy_list()
	put("convoys " + list.len() + ", first in depot " + list[0].is_in_depot() + ", vehicles " + list[0].get_vehicles().len())
	put("bad vehicle: " + attempt(@() d.append_vehicle(player_x(3), list[0], vehicle_desc_x("Nope"))))
	put("start all: " + d.start_all_convoys(player_x(3)))
	put("start one without schedule: " + d.start_convoy(player_x(3), list[0]) + ", still " + d.get_convoy_list().len())
	put("start gone: " + attempt(@() d.start_convoy(player_x(3), convoy_x(0))))
	return ::out
}
