// What every descriptor class shares: names, identity, validity, dates, timeline tests,
// maintenance scaled to the month length, cost, way type and speed; refused values.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }
function date(d) { return d.raw + " (" + d.year + "/" + d.month + ")" }

function run_test() {
	local ab = way_desc_x("ab"), ba = way_desc_x("ba")
	put("names: " + ab.get_name() + " " + ba.get_name() + ", bridge " + bridge_desc_x("ba").get_name())
	put("valid: " + ab.is_valid() + ", unknown " + way_desc_x("no such way").is_valid() +
		", bridge by its own name " + bridge_desc_x("Plain bridge").is_valid() +
		", a table " + obj_desc_x.is_valid.call({}))
	put("unknown name: " + (attempt(@() way_desc_x("no such way").get_name()).find("error") == 0))
	local again = way_desc_x("ab")
	put("equal: same name " + ab.is_equal(again) + ", same object " + (ab == again) + ", other way " +
		ab.is_equal(ba) + ", bridge of that name " + ba.is_equal(bridge_desc_x("ba")) + ", unknown " +
		ab.is_equal(way_desc_x("no such way")) + ", a table " + ab.is_equal({}))
	put("intro " + date(ab.get_intro_date()) + ", retire " + date(ab.get_retire_date()) + ", ba intro " +
		date(ba.get_intro_date()))
	local rows = []
	foreach (t in [0, 999, 1000, 1099, 1100]) {
		rows.append(t + ":" + (ab.is_future(t) ? "f" : "-") + (ab.is_available(t) ? "a" : "-") +
			(ab.is_retired(t) ? "r" : "-"))
	}
	put("ab at " + rows.reduce(@(a, b) a + " " + b))
	// ba comes in month 23: month 1 is before it, month 0 ignores dates
	put("ba available at -5 " + ba.is_available(-5) + ", {} " + ba.is_available({}) + ", {raw = 30} " +
		ba.is_available({raw = 30}) + ", 65536 + 30 " + ba.is_available(65536 + 30) + ", 65536 + 12 " +
		ba.is_available(65536 + 12) + ", future at -5 " + ba.is_future(-5) + ", date table " +
		ba.is_available(ab.get_intro_date()))
	put("maintenance " + ab.get_maintenance() + ", minus " + way_desc_x("Minus way").get_maintenance() +
		", cost " + ab.get_cost() + ", waytype " + ab.get_waytype() + ", topspeed " + ab.get_topspeed())
	put("bridge: cost " + bridge_desc_x("ba").get_cost() + ", maintenance " + bridge_desc_x("ba").get_maintenance() +
		", waytype " + bridge_desc_x("ba").get_waytype())
	put("sign: cost " + sign_desc_x("One-way sign").get_cost() + ", waytype " + sign_desc_x("One-way sign").get_waytype())
	// the wrong class and things that are no descriptor
	put("way method on a bridge: " + attempt(@() way_desc_x.has_double_slopes.call(bridge_desc_x("ba"))))
	put("date on a table: " + attempt(@() obj_desc_time_x.get_intro_date.call({})))
	put("cost on a building: " + attempt(@() obj_desc_transport_x.get_cost.call(building_desc_x("Rail terminus"))))
	put("name of a table: " + attempt(@() obj_desc_x.get_name.call({})))
	put("building has no topspeed: " + !("get_topspeed" in building_desc_x))
	put("base classes find nothing by name: " + attempt(@() obj_desc_x("ab").is_valid()) + " " +
		attempt(@() obj_desc_transport_x("ab").is_valid()))
	put("constructor wants a text: " + attempt(@() way_desc_x(5)))
	put("classes: vehicle " + (vehicle_desc_x("no such vehicle") instanceof obj_desc_transport_x) + ", tree " +
		(tree_desc_x("no such tree") instanceof obj_desc_x) + ", good " + (good_desc_x.passenger instanceof obj_desc_x) +
		", mail " + good_desc_x.mail.is_valid() + ", list " + (good_desc_list_x() != null))
	return ::out
}
