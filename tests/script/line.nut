// Lines: a company's list walked by foreach, one line's reading methods, and the errors of
// lines and lists that name nothing. The fixture gives company 3 one truck line as ::l.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local list = player_x(3).get_line_list()
	local n = 0
	foreach (line in list) { n++; put("line " + (line.id == l.id) + " valid " + line.is_valid()) }
	put("walked " + n + ", count " + list.get_count() + ", _get(1) valid " + list[1].is_valid())
	put("named " + (l.get_name() != "") + ", owner " + l.get_owner().nr)
	put("waytype " + l.get_waytype() + ", goods " + l.get_goods_catg_index().len())
	put("schedule: waytype " + l.get_schedule().waytype + ", entries " + l.get_schedule().entries.len())
	local arrays = 0
	foreach (name in ["get_capacity", "get_transported_goods", "get_convoy_count", "get_revenue", "get_cost",
		"get_profit", "get_traveled_distance", "get_way_tolls"]) if (l[name]().len() == 12) arrays++
	put("statistics of 12: " + arrays)
	put("convoys of the line: " + (l.get_convoy_list().line_id == l.id))
	put("line_x(0): valid " + line_x(0).is_valid() + ", " + attempt(@() line_x(0).get_name()))
	put("other company's list: " + player_x(4).get_line_list().get_count())
	put("list of nobody: " + line_list_x().get_count() + ", " + attempt(@() line_list_x()[0]))
	put("destroy(null): " + attempt(@() l.destroy(null)))
	return ::out
}
