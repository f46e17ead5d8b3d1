// Cities: the list, an instance bound to a position, statistics and the three commands.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local names = []
	foreach (c in city_list_x()) names.append(c.get_name())
	put("cities: " + names.reduce(@(a, b) a + " " + b))
	local list = city_list_x()
	put("_get(-1): " + list[-1].get_name() + ", _get(2): " + show(list[2]))
	local n = fixture.nordby
	local c = city_x(n.x, n.y)
	put("valid " + c.is_valid() + ", off map " + city_x(-1, -1).is_valid() + " " + city_x(300, 3).is_valid())
	put("nearest from (0,0): " + city_x(0, 0).is_valid())
	local pos = c.get_pos()
	put("pos " + (pos.x == n.x && pos.y == n.y) + ", growth " + c.get_citygrowth_enabled())
	local citizens = c.get_citizens()
	put("citizens: " + citizens.len() + " first " + citizens[0] + " last " + citizens[11])
	local arrays = 0
	foreach (name in ["get_growth", "get_buildings", "get_citycars", "get_transported_pax", "get_generated_pax",
		"get_transported_mail", "get_generated_mail", "get_year_citizens", "get_year_growth",
		"get_year_buildings", "get_year_citycars", "get_year_transported_pax", "get_year_generated_pax",
		"get_year_transported_mail", "get_year_generated_mail"]) if (c[name]().len() == 12) arrays++
	put("other statistics of 12: " + arrays)
	put("no city: " + (attempt(@() city_x(-1, -1).get_name()).find("error") == 0))
	// the commands act for the public service only
	put("set_name: " + show(c.set_name("Nordvik")) + " now " + c.get_name())
	put("growth off: " + show(c.set_citygrowth_enabled(false)) + " now " + c.get_citygrowth_enabled())
	put("set_name(null): " + attempt(@() c.set_name(null)))
	put("change_size by +0: " + attempt(@() c.change_size(0)))
	return ::out
}
