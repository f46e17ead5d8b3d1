// Companies: validity, headquarters, the 25-month accounts, the line list and the commands.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local p = player_x(3)
	put("valid " + p.is_valid() + ", empty slot " + player_x(5).is_valid() + ", 15 " + player_x(15).is_valid() +
		", 16 " + player_x(16).is_valid() + ", -1 " + player_x(-1).is_valid())
	put("headquarters: level " + p.get_headquarter_level() + " at " + p.get_headquarter_pos())
	put("name of 16: " + attempt(@() player_x(16).get_name()))
	put("name of 255: " + attempt(@() player_x(255).get_name()))
	local arrays = 0
	foreach (name in ["get_construction", "get_vehicle_maint", "get_new_vehicles", "get_income", "get_maintenance",
		"get_assets", "get_cash", "get_net_wealth", "get_profit", "get_operating_profit", "get_margin",
		"get_transported", "get_powerline", "get_transported_pax", "get_transported_mail",
		"get_transported_goods", "get_convoys", "get_way_tolls"]) if (p[name]().len() == 25) arrays++
	put("statistics of 25: " + arrays)
	put("statistics with an argument: " + attempt(@() p.get_cash(1)))
	put("maintenance: " + p.get_current_maintenance())
	put("own methods: self " + ("self" in player_x) + ", book_cash " + ("book_cash" in player_x))
	local lines = p.get_line_list()
	put("lines: " + lines.get_count() + " for " + lines.player_id)
	put("line list of 16: " + attempt(@() player_x(16).get_line_list()))
	put("create_line(wt_air): " + show(p.create_line(wt_air)) + ", now " + p.get_line_list().get_count())
	put("create_line(0): " + attempt(@() p.create_line(0)))
	put("create_line(wt_power): " + attempt(@() p.create_line(wt_power)))
	put("create_line(\"1\") fails: " + (attempt(@() p.create_line("1")).find("error") == 0))
	local l = null
	foreach (x in p.get_line_list()) l = x
	put("new line: waytype " + l.get_waytype() + ", owner " + l.get_owner().nr)
	return ::out
}
