// Follows the bus line of company 3: no ways in a small box between the two largest towns, a
// start grant of 1,000, the larger town renamed, and progress read through the script interface
// alone: a line 0, a convoy on it 50, revenue 100.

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

function start() {
	local t = towns()
	local a = t[0].get_pos(), b = t[1].get_pos()
	local mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2
	persistent.box <- [coord(mx - 1, my - 1), coord(mx + 1, my + 1)]
	rules.forbid_way_tool_rect(3, tool_build_way, wt_road, persistent.box[0], persistent.box[1], "Keep the meadow free")
	player_x(3).book_cash(100000)
	t[0].set_name("Busborough")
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
