// Follows the bus line of company 3: no ways in a small box on the road the company would plan
// without it, a start grant of 1,000, the larger town renamed, and progress read through the
// script interface alone: a line 0, a convoy on it 50, revenue 100.

function get_map_file() { return "<attach>" }
function get_api_version() { return "*" }

// The towns, the largest first; of equal ones the first in the list.
function towns() {
	local t = []
	foreach (c in city_list_x()) t.append(c)
	for (local i = 1; i < t.len(); i++)
		for (local j = i; j > 0 && t[j].get_citizens()[0] > t[j - 1].get_citizens()[0]; j--) {
			local x = t[j]
			t[j] = t[j - 1]
			t[j - 1] = x
		}
	return t
}

// The road tile nearest to a town's centre, as the company picks it.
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

function road_desc() {
	local best = null
	foreach (w in way_desc_x.get_available_ways(wt_road, st_flat))
		if (best == null || w.get_topspeed() > best.get_topspeed()) best = w
	return best
}

// The company's own search (ai.nut), in one go: the route it would take without a ban, from
// the larger town's road to the other's; null when there is none.
function unbanned_route(from, to) {
	local planner = way_planner_x(player_x(3))
	planner.set_build_types(road_desc())
	local key = @(t) t.x + "," + t.y + "," + t.z
	local estimate = @(t) (abs(t.x - to.x) + abs(t.y - to.y)) * 10
	local heap = simple_heap_x(), tiles = [from], cost = [0], prev = [-1], seen = {}
	seen[key(from)] <- 0
	heap.insert(estimate(from), 0)
	while (!heap.is_empty()) {
		local i = heap.pop().value
		local t = tiles[i]
		if (t.x == to.x && t.y == to.y && t.z == to.z) {
			local route = []
			for (local j = i; j >= 0; j = prev[j]) route.append(coord(tiles[j].x, tiles[j].y))
			route.reverse()
			return route
		}
		foreach (d in [dir.north, dir.east, dir.south, dir.west]) {
			local next = t.get_neighbour(-1, d)
			if (!next || !planner.is_allowed_step(t, next)) continue
			local k = key(next)
			local c = cost[i] + (next.has_way(wt_road) ? 6 : 10)
			if (k in seen && cost[seen[k]] <= c) continue
			tiles.append(next)
			cost.append(c)
			prev.append(i)
			seen[k] <- tiles.len() - 1
			heap.insert(c + estimate(next), tiles.len() - 1)
		}
	}
	return null
}

function start() {
	local t = towns()
	player_x(3).book_cash(100000)
	t[0].set_name("Busborough")
	// The box lies on the middle of the route planned without it, so the company must go round.
	local from = road_near(t[0]), to = road_near(t[1])
	local route = from && to ? unbanned_route(from, to) : null
	if (!route) return
	local m = route[route.len() / 2]
	persistent.box <- [coord(m.x - 1, m.y - 1), coord(m.x + 1, m.y + 1)]
	rules.forbid_way_tool_rect(3, tool_build_way, wt_road, persistent.box[0], persistent.box[1], "Keep the meadow free")
}

function resume_game() {}

function progress() {
	local pl = player_x(3)
	local lines = pl.get_line_list()
	if (lines.get_count() == 0) return 0
	local done = 0
	foreach (l in lines) {
		local running = 0
		foreach (c in l.get_convoy_list()) running++
		if (running > 0 && done < 50) done = 50
		local r = l.get_revenue()
		if (r[0] > 0 || r[1] > 0) done = 100
	}
	return done
}

function is_scenario_completed(pl) {
	if (pl != 3) return 0
	return progress()
}

function get_short_description(pl) { return "Bus line" }
function get_info_text(pl) { return "Join the two largest towns by bus." }
function get_goal_text(pl) { return "Run a bus line that earns." }
function get_rule_text(pl) { return "No ways in the meadow between the towns." }
function get_result_text(pl) { return is_scenario_completed(pl) >= 100 ? "You won" : "Not yet" }
function get_about_text(pl) { return "Bus line test scenario" }
