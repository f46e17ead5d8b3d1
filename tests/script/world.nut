// The world table and its attraction list.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }

function run_test() {
	local size = world.get_size()
	put("size " + size.x + "," + size.y)
	put("valid: " + world.is_coord_valid(coord(0, 0)) + " " + world.is_coord_valid(coord(63, 63)) + " "
		+ world.is_coord_valid(coord(64, 0)) + " " + world.is_coord_valid(coord(-1, -1)) + " "
		+ world.is_coord_valid({x = 3}))
	put("nearest city: " + world.find_nearest_city(fixture.nordby).get_name() + ", off map "
		+ show(world.find_nearest_city(coord(500, 2))))
	put("season in range: " + (world.get_season() >= 0 && world.get_season() <= 3))
	put("player 17 is 1: " + world.get_player(17).nr + ", 3: " + world.get_player(3).nr
		+ ", empty slot: " + world.get_player(7).nr + ", -1: " + world.get_player(-1).nr)
	local t = world.get_time()
	put("time: month " + t.month + " year " + t.year + " raw " + (t.raw == t.year * 12 + t.month))
	local stats = 0
	foreach (name in ["get_citizens", "get_growth", "get_towns", "get_factories", "get_convoys", "get_citycars",
		"get_ratio_pax", "get_generated_pax", "get_ratio_mail", "get_generated_mail", "get_ratio_goods",
		"get_transported_goods"]) {
		if (world[name]().len() == 12) stats++
		if (world["get_year_" + name.slice(4)]().len() == 12) stats++
	}
	put("statistics of 12: " + stats)
	put("timeline: " + (typeof world.use_timeline()))
	// one 2 x 2 attraction listed with its four tiles
	local list = world.get_attraction_list()
	local seen = []
	foreach (i, b in list) seen.append(i)
	put("attractions: foreach " + seen.len() + " at " + seen[0] + ", count " + list.get_count()
		+ ", [3] " + list[3].get_type() + ", [4] " + show(list[4]) + ", [-1] " + list[-1].get_type())
	local convoys = world.get_convoy_list()
	put("convoy list of the world: " + convoys.use_world)
	put("remove company 1: " + world.remove_player(player_x(1)) + ", empty slot: " + world.remove_player(player_x(7))
		+ ", index 15: " + world.remove_player(player_x(15)))
	put("remove company 4: " + world.remove_player(player_x(4)) + ", slot 4 now " + world.get_player(4).nr)
	return ::out
}
