// A scripted company that joins the two largest towns by a road it plans itself, puts a stop in
// each town and a depot beside the road, and runs a passenger bus on a line between the stops.
// Its phase and the planned route live in persistent, so a loaded game goes on where it stopped;
// a search cut off by saving starts again.

const nodes_per_step = 30
// While the company of this slot exists the company does no work, however long: a network
// game's administrator removes it once a joining player is in, so that this player sees all of it.
const gate_company = 5

function start(nr) {
	persistent.nr <- nr
	persistent.phase <- "towns"
	persistent.route <- []
	persistent.built <- 0
	persistent.commands <- 0
	persistent.command_ticks <- 0
}

function resume_game(nr) {
	persistent.nr <- nr
	if (!("commands" in persistent)) {
		persistent.commands <- 0
		persistent.command_ticks <- 0
	}
}

// Game time (ms) at the call of a command, and its count once answered: over the network each
// command waits for the server's step that runs it.
function now() { return world.get_time().ticks }
function answered(since, result) {
	persistent.commands++
	persistent.command_ticks += now() - since
	return result
}

function me() { return player_x(persistent.nr) }

// An error comes back as a text. Tool calls that work on selection answer true in a local game,
// but over the network the tool's own answer, false also when it did its work: the effect is
// looked at after them. The others answer null on success.
function done(result) { return typeof result != "string" }

function step() {
	if (player_x(gate_company).is_valid()) return
	switch (persistent.phase) {
		case "towns": find_towns(); break
		case "plan": plan(); break
		case "road": build_road(); break
		case "stops": build_stops(); break
		case "depot": build_depot(); break
		case "line": make_line(); break
		case "bus": buy_bus(); break
		case "start": start_bus(); break
	}
}

function fail(what, err) {
	print(what + ": " + err)
	persistent.error <- what + ": " + err
	persistent.phase = "failed"
}

// The road tile nearest to a town's centre.
function road_near(c) {
	local p = c.get_pos()
	for (local r = 0; r < 8; r++)
		for (local dx = -r; dx <= r; dx++)
			for (local dy = -r; dy <= r; dy++) {
				if (abs(dx) != r && abs(dy) != r) continue
				local sq = square_x(p.x + dx, p.y + dy)
				if (!sq.is_valid()) continue
				local t = sq.get_ground_tile()
				if (t && t.has_way(wt_road)) return t
			}
	return null
}

function find_towns() {
	local towns = []
	foreach (c in city_list_x()) towns.append(c)
	if (towns.len() < 2) return fail("towns", "fewer than two")
	towns.sort(function(a, b) { return b.get_citizens()[0] <=> a.get_citizens()[0] })
	local a = road_near(towns[0]), b = road_near(towns[1])
	if (!a || !b) return fail("towns", "no road near a centre")
	persistent.centres <- [towns[0].get_pos(), towns[1].get_pos()]
	persistent.from <- coord3d(a.x, a.y, a.z)
	persistent.to <- coord3d(b.x, b.y, b.z)
	persistent.phase = "plan"
}

function road_desc() {
	local ways = way_desc_x.get_available_ways(wt_road, st_flat)
	local best = null
	foreach (w in ways)
		if (best == null || w.get_topspeed() > best.get_topspeed()) best = w
	return best
}

// A* over tiles, a slice of nodes each step; the search itself is not saved.
search <- null

// A tile's entry in the search's table of seen tiles: a number, where a text would be built
// piece by piece for every neighbour looked at.
function key(t) { return (t.x << 24) | ((t.y & 0xffff) << 8) | (t.z & 0xff) }

// The four directions the search tries from a tile.
directions <- [dir.north, dir.east, dir.south, dir.west]

function estimate(t) {
	local to = persistent.to
	return (abs(t.x - to.x) + abs(t.y - to.y)) * 10
}

function start_search() {
	local planner = way_planner_x(me())
	planner.set_build_types(road_desc())
	local from = tile_x(persistent.from.x, persistent.from.y, persistent.from.z)
	// The seen tiles are kept in 16 tables by row: a table that grows copies all it holds, and one
	// table of every tile would make one step of the search copy tens of thousands at once.
	local seen = []
	for (local i = 0; i < 16; i++) seen.append({})
	search = { planner = planner, heap = simple_heap_x(), tiles = [from], cost = [0], prev = [-1], seen = seen }
	seen[(key(from) >> 8) & 15][key(from)] <- 0
	search.heap.insert(estimate(from), 0)
}

function plan() {
	if (search == null) start_search()
	local s = search
	local to = persistent.to
	for (local n = 0; n < nodes_per_step; n++) {
		if (s.heap.is_empty()) {
			search = null
			return fail("plan", "no route")
		}
		local i = s.heap.pop().value
		local t = s.tiles[i]
		if (t.x == to.x && t.y == to.y && t.z == to.z) {
			local route = []
			for (local j = i; j >= 0; j = s.prev[j]) route.append(coord3d(s.tiles[j].x, s.tiles[j].y, s.tiles[j].z))
			route.reverse()
			persistent.route = route
			persistent.built = 0
			search = null
			persistent.phase = "road"
			return
		}
		foreach (d in directions) {
			local next = t.get_neighbour(-1, d)
			if (!next || !s.planner.is_allowed_step(t, next)) continue
			local k = key(next)
			local c = s.cost[i] + (next.has_way(wt_road) ? 6 : 10)
			local seen = s.seen[(k >> 8) & 15]
			if (k in seen && s.cost[seen[k]] <= c) continue
			s.tiles.append(next)
			s.cost.append(c)
			s.prev.append(i)
			seen[k] <- s.tiles.len() - 1
			s.heap.insert(c + estimate(next), s.tiles.len() - 1)
		}
	}
}

function same_line(a, b, c) { return (a.x == b.x && b.x == c.x) || (a.y == b.y && b.y == c.y) }

// One straight run of the route each step.
function build_road() {
	local r = persistent.route
	local i = persistent.built
	if (i + 1 >= r.len()) {
		persistent.phase = "stops"
		return
	}
	local j = i + 1
	while (j + 1 < r.len() && same_line(r[i], r[j], r[j + 1])) j++
	local err = answered(now(), command_x.build_way(me(), r[i], r[j], road_desc(), true))
	if (err != null) return fail("road", err)
	persistent.built = j
}

// The first flat road tile around a town centre, nearest first, that the station tool takes: a
// stop there serves the most houses, and the town's roads lead from it to the new road. Tiles are
// looked at only until one takes the stop, so the step stays short.
function build_stop(centre, building) {
	local err = "no road near the centre"
	for (local r = 0; r < 8; r++)
		for (local dx = -r; dx <= r; dx++)
			for (local dy = -r; dy <= r; dy++) {
				if (abs(dx) != r && abs(dy) != r) continue
				local sq = square_x(centre.x + dx, centre.y + dy)
				if (!sq.is_valid()) continue
				local t = sq.get_ground_tile()
				if (!t || t.get_slope() != 0 || !t.has_way(wt_road) || t.get_halt() != null) continue
				local p = coord3d(t.x, t.y, t.z)
				err = answered(now(), command_x.build_station(me(), p, building))
				if (err == null) return p
			}
	fail("stops", err)
	return null
}

function build_stops() {
	local stations = building_desc_x.get_available_stations(building_desc_x.station, wt_road, good_desc_x.passenger)
	if (stations.len() == 0) return fail("stops", "no bus stop")
	local a = build_stop(persistent.centres[0], stations[0])
	if (!a) return
	local b = build_stop(persistent.centres[1], stations[0])
	if (!b) return
	persistent.stops <- [a, b]
	persistent.phase = "depot"
}

// A depot at the end of a one-tile spur off the road, on free flat land.
function build_depot() {
	local depots = building_desc_x.get_available_stations(building_desc_x.depot, wt_road, good_desc_x.passenger)
	if (depots.len() == 0) return fail("depot", "no road depot")
	local r = persistent.route
	for (local i = 3; i + 3 < r.len(); i++) {
		if (!same_line(r[i - 1], r[i], r[i + 1])) continue
		local side = r[i].x == r[i + 1].x ? [coord(1, 0), coord(-1, 0)] : [coord(0, 1), coord(0, -1)]
		foreach (o in side) {
			local sq = square_x(r[i].x + o.x, r[i].y + o.y)
			if (!sq.is_valid()) continue
			local t = sq.get_ground_tile()
			if (!t || t.get_slope() != 0 || t.z != r[i].z || !t.is_empty()) continue
			local spot = coord3d(t.x, t.y, t.z)
			if (answered(now(), command_x.build_way(me(), r[i], spot, road_desc(), true)) != null) continue
			local err = answered(now(), command_x.build_depot(me(), spot, depots[0]))
			if (err == null) {
				persistent.depot <- spot
				persistent.phase = "line"
				return
			}
		}
	}
	fail("depot", "no place")
}

function make_line() {
	local err = answered(now(), me().create_line(wt_road))
	if (!done(err)) return fail("line", err)
	if (!our_line()) return fail("line", "none made")
	persistent.phase = "bus"
}

function our_line() {
	local line = null
	foreach (l in me().get_line_list()) line = l
	return line
}

function buy_bus() {
	local line = our_line()
	if (!line) return
	local s = persistent.stops
	local sched = schedule_x(wt_road, [schedule_entry_x(s[0], 0, 0), schedule_entry_x(s[1], 0, 0)])
	local err = answered(now(), line.change_schedule(me(), sched))
	if (!done(err)) return fail("schedule", err)
	local bus = null
	foreach (v in vehicle_desc_x.get_available_vehicles(wt_road))
		if (v.get_freight().is_equal(good_desc_x.passenger) && v.can_be_first() && v.can_be_last()
		    && (bus == null || v.get_capacity() > bus.get_capacity()))
			bus = v
	if (!bus) return fail("bus", "no passenger bus")
	local d = depot_x(persistent.depot.x, persistent.depot.y, persistent.depot.z)
	err = answered(now(), d.append_vehicle(me(), convoy_x(0), bus))
	if (!done(err)) return fail("bus", err)
	local bought = false
	foreach (c in d.get_convoy_list()) bought = true
	if (!bought) return fail("bus", "none bought")
	persistent.phase = "start"
}

function start_bus() {
	local d = depot_x(persistent.depot.x, persistent.depot.y, persistent.depot.z)
	local cnv = null
	foreach (c in d.get_convoy_list()) cnv = c
	if (!cnv) return
	local err = answered(now(), cnv.set_line(me(), our_line()))
	if (!done(err)) return fail("set line", err)
	err = answered(now(), d.start_convoy(me(), cnv))
	if (!done(err)) return fail("start", err)
	print("The bus line runs")
	print("Commands " + persistent.commands + ", game ms waited " + persistent.command_ticks)
	persistent.phase = "running"
}
