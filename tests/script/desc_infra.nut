// Way, tunnel, bridge and sign types: the lists of what can be built, in name-table order, and
// the properties that matter for planning. Runs with the timeline off.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function names(list) {
	local n = list.map(@(d) d.get_name())
	return n.len() == 0 ? "(none)" : n.reduce(@(a, b) a + ", " + b)
}
function fixture_names(list) {
	return names(list.filter(@(i, d) ["ab", "ba", "z", "Double ramp bridge", "One-way sign",
		"Private road sign", "Fixture signal", "Toolless road", "Minus way"].find(d.get_name()) != null))
}
const fixture_wt = 8

function run_test() {
	// "z" has a lower bucket than "ab" and "ba", which share one (same byte sum)
	put("ways of the fixture system type: " + names(way_desc_x.get_available_ways(fixture_wt, 3)))
	put("system type 4: " + names(way_desc_x.get_available_ways(fixture_wt, 4)))
	put("255 is no wildcard: " + names(way_desc_x.get_available_ways(fixture_wt, 255)))
	local rail_all = way_desc_x.get_available_ways(wt_rail, 255)
	put("rail of system type 255 only: " + rail_all.filter(@(i, w) w.get_system_type() != 255).len())
	put("invalid way types: " + way_desc_x.get_available_ways(wt_invalid, 0).len() + " " +
		way_desc_x.get_available_ways(fixture_wt + 256, 3).len() + " " + way_desc_x.get_available_ways(-7, 3).len())
	local roads = way_desc_x.get_available_ways(wt_road, st_flat)
	put("road without tool: listed " + fixture_names(roads) + ", named " + way_desc_x("Toolless road").is_valid() +
		", others listed " + (roads.len() > 0))
	local ab = way_desc_x("ab"), ba = way_desc_x("ba")
	put("double slopes: ab " + ab.has_double_slopes() + ", ba " + ba.has_double_slopes() + ", system type " +
		ab.get_system_type())
	local listed = way_desc_x.get_available_ways(fixture_wt, 3)
	put("listed instances map back: " + listed[1].is_equal(ab) + " " + (listed[1] instanceof way_desc_x))

	local tunnels = tunnel_desc_x.get_available_tunnels(wt_road)
	put("road tunnels: " + (tunnels.len() > 0) + " all road " + (tunnels.filter(@(i, t) t.get_waytype() != wt_road).len() == 0) +
		", none for -1: " + tunnel_desc_x.get_available_tunnels(wt_all).len())

	put("bridges: " + names(bridge_desc_x.get_available_bridges(fixture_wt)))
	local dr = bridge_desc_x("Double ramp bridge"), plain = bridge_desc_x("ba")
	put("double ramp " + dr.has_double_ramp() + " start " + dr.has_double_start() + ", plain " +
		plain.has_double_ramp() + " " + plain.has_double_start())
	put("max length " + dr.get_max_length() + ", height " + dr.get_max_height() + ", topspeed " + dr.get_topspeed())
	put("no bridges for -1: " + bridge_desc_x.get_available_bridges(-1).len())

	local rows = []
	foreach (name in ["One-way sign", "Private road sign", "Fixture signal"]) {
		local s = sign_desc_x(name)
		local flags = ""
		foreach (m in ["is_one_way", "is_private_way", "is_traffic_light", "is_choose_sign", "is_signal",
			"is_pre_signal", "is_priority_signal", "is_longblock_signal", "is_end_choose_signal"]) flags += s[m]() ? "1" : "0"
		rows.append(name + " " + flags)
	}
	put("signs: " + rows.reduce(@(a, b) a + "; " + b))
	put("road signs: " + fixture_names(sign_desc_x.get_available_signs(wt_road)) + ", rail: " +
		fixture_names(sign_desc_x.get_available_signs(wt_rail)) + ", all: " + sign_desc_x.get_available_signs(wt_all).len())
	return ::out
}
