// The project's demo scenario: the park in the middle of the map stays free of roads, nothing
// may be removed, and company 0 wins after two months (half way after the first).

function get_map_file() { return "<attach>" }
function get_api_version() { return "*" }

function start() {
	persistent.months <- 0
	rules.forbid_tool(player_all, tool_remover)
	rules.forbid_way_tool_rect(player_all, tool_build_way, wt_road, coord(2, 2), coord(4, 4), translate("Not in the park"))
}

// Kept outside persistent, so that a loaded game saves the same data again.
function resume_game() {
	::resumed <- true
}

function new_month() {
	persistent.months++
	// from the first month on, overhead wires may not be built either
	if (persistent.months == 1) rules.forbid_tool(player_all, tool_build_wayobj)
	// and once the park stands, no road may dive under it
	if (persistent.months == 2) rules.forbid_way_tool(player_all, tool_build_tunnel, wt_road)
}

function is_scenario_completed(pl) {
	if (pl != 0) return 0
	local done = persistent.months * 50
	return done > 100 ? 100 : done
}

function get_short_description(pl) { return "Parkway" }
function get_info_text(pl) { return load_language_file("info.txt") }
function get_goal_text(pl) { return load_language_file("goal.txt") }
function get_rule_text(pl) { return translate("Not in the park") }
function get_result_text(pl) { return is_scenario_completed(pl) >= 100 ? "You won" : "Not yet" }
function get_about_text(pl) { return "Jorvalund demo scenario" }
