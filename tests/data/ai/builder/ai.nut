// A scripted company that builds its headquarters in the largest town and then joins the two
// largest towns by a road: it plans the route itself, a slice of the search every step, and
// builds it a segment every few steps from waypoint to waypoint, and tells when the road is open.
// Its progress lives in persistent, so a saved game goes on where it stopped; a search cut off
// by saving starts again.

// Steps between two segments, and before the first (so that a player watching sees the road
// grow).
const steps_per_segment = 10
const start_after = 250
// While the company of this slot exists the first segment waits, however long: a network game's
// administrator removes it once a joining player is in, so that this player sees every segment.
const gate_company = 5
// Route tiles between two waypoints; search nodes a step, well inside one step's budget.
const segment_tiles = 12
const nodes_per_step = 40

function start(nr) {
	persistent.nr <- nr
	persistent.phase <- "towns"
	persistent.next <- 0
	persistent.wait <- -start_after
	persistent.failures <- 0
	persistent.points <- []
	find_towns()
	if (persistent.phase == "plan") build_headquarters()
}

function resume_game(nr) {
	persistent.nr <- nr
}

function me() { return player_x(persistent.nr) }

function fail(what, err) {
	print(what + ": " + err)
	persistent.phase = "failed"
	persistent.next = -1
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

// The fastest road that costs at most twice the cheapest one: a player pays for speed, within
// reason.
function pick_road() {
	local ways = []
	foreach (w in way_desc_x.get_available_ways(wt_road, st_flat)) ways.append(w)
	if (ways.len() == 0) return null
	local cheapest = ways[0].get_cost()
	foreach (w in ways) if (w.get_cost() < cheapest) cheapest = w.get_cost()
	local best = null
	foreach (w in ways)
		if (w.get_cost() <= 2 * cheapest && (best == null || w.get_topspeed() > best.get_topspeed()
		    || (w.get_topspeed() == best.get_topspeed() && w.get_cost() < best.get_cost())))
			best = w
	return best
}

function find_towns() {
	local towns = []
	foreach (c in city_list_x()) towns.append(c)
	if (towns.len() < 2) return fail("towns", "fewer than two")
	towns.sort(function(a, b) { return b.get_citizens()[0] <=> a.get_citizens()[0] })
	local a = road_near(towns[0]), b = road_near(towns[1])
	if (!a || !b) return fail("towns", "no road near a centre")
	local road = pick_road()
	if (!road) return fail("towns", "no road to build")
	persistent.way <- road.get_name()
	persistent.centres <- [towns[0].get_pos(), towns[1].get_pos()]
	persistent.from <- coord3d(a.x, a.y, a.z)
	persistent.to <- coord3d(b.x, b.y, b.z)
	persistent.phase = "plan"
}

// Whether the w x h block at x, y is flat, empty land of one height.
function free_block(x, y, w, h) {
	local z = null
	for (local dx = 0; dx < w; dx++)
		for (local dy = 0; dy < h; dy++) {
			local sq = square_x(x + dx, y + dy)
			if (!sq.is_valid()) return false
			local t = sq.get_ground_tile()
			if (!t || !t.is_empty() || t.get_slope() != 0 || t.is_water()) return false
			if (z == null) z = t.z
			else if (t.z != z) return false
		}
	return true
}

// The headquarters on free land a few tiles from the largest town's centre, with a free border
// that keeps the town's roads open.
function build_headquarters() {
	local size = coord(2, 2)
	foreach (b in building_desc_x.get_building_list(building_desc_x.headquarter))
		if (b.get_headquarter_level() == 0) size = b.get_size(0)
	local c = persistent.centres[0]
	local tool = command_x(tool_headquarter)
	for (local r = 6; r < 30; r++)
		for (local dx = -r; dx <= r; dx++) {
			local x = c.x + dx, y = c.y - r
			if (!free_block(x - 1, y - 1, size.x + 2, size.y + 2)) continue
			local t = square_x(x, y).get_ground_tile()
			local err = tool.work(me(), coord3d(t.x, t.y, t.z))
			if (err == null) return
		}
	print("headquarters: no site")
}

// A* over tiles, a slice of nodes each step; the search itself is not saved.
search <- null

function key(t) { return t.x + "," + t.y + "," + t.z }

function estimate(t) {
	local to = persistent.to
	return (abs(t.x - to.x) + abs(t.y - to.y)) * 10
}

function start_search() {
	local planner = way_planner_x(me())
	planner.set_build_types(way_desc_x(persistent.way))
	local from = tile_x(persistent.from.x, persistent.from.y, persistent.from.z)
	search = { planner = planner, heap = simple_heap_x(), tiles = [from], cost = [0], prev = [-1], seen = {} }
	search.seen[key(from)] <- 0
	search.heap.insert(estimate(from), 0)
}

// Waypoints every few tiles of the found route, both ends included.
function take_route(s, last) {
	local route = []
	for (local j = last; j >= 0; j = s.prev[j]) route.append(s.tiles[j])
	route.reverse()
	local points = []
	for (local i = 0; i < route.len(); i += segment_tiles) points.append(coord3d(route[i].x, route[i].y, route[i].z))
	local end = route[route.len() - 1]
	if (points.len() < 2 || (route.len() - 1) % segment_tiles != 0)
		points.append(coord3d(end.x, end.y, end.z))
	persistent.points = points
	print("The road is planned in " + (points.len() - 1) + " segments")
	persistent.phase = "road"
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
			search = null
			return take_route(s, i)
		}
		foreach (d in [dir.north, dir.east, dir.south, dir.west]) {
			local next = t.get_neighbour(-1, d)
			if (!next || !s.planner.is_allowed_step(t, next)) continue
			local k = key(next)
			local c = s.cost[i] + (next.has_way(wt_road) ? 6 : 10)
			if (k in s.seen && s.cost[s.seen[k]] <= c) continue
			s.tiles.append(next)
			s.cost.append(c)
			s.prev.append(i)
			s.seen[k] <- s.tiles.len() - 1
			s.heap.insert(c + estimate(next), s.tiles.len() - 1)
		}
	}
}

function build_segment() {
	if (persistent.next == 0 && player_x(gate_company).is_valid()) return
	persistent.wait++
	if (persistent.wait < steps_per_segment) return
	persistent.wait = 0
	local points = persistent.points
	local i = persistent.next
	if (i + 1 >= points.len()) {
		local town = persistent.centres[1]
		gui.add_message_at(me(), "The road between the towns is open", coord(town.x, town.y))
		print("The road between the towns is open")
		print("Built the road in " + (points.len() - 1) + " segments")
		persistent.next = -1
		persistent.phase = "open"
		return
	}
	local err = command_x(tool_build_way).work(me(), points[i], points[i + 1], persistent.way)
	if (err == null) {
		persistent.next = i + 1
	} else if (++persistent.failures > 10) {
		fail("giving up at waypoint " + i, err)
	}
}

function step() {
	if (!("phase" in persistent)) return
	switch (persistent.phase) {
		case "plan":
			// the wait before the first segment runs while the search does
			persistent.wait++
			plan()
			break
		case "road": build_segment(); break
	}
}
