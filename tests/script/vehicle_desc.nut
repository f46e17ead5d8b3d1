// Vehicle types: couplings of the demo trains and of the fixture's narrow-gauge vehicles, costs,
// and which vehicles a way type offers.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }
function names(list) {
	local s = []
	foreach (v in list) s.append(v == null ? "null" : v.get_name())
	local text = "["
	foreach (n in s) text += " " + n
	return text + " ]"
}
function v(name) { return vehicle_desc_x(name) }

function run_test() {
	foreach (name in ["Bus", "Steam_Locomotive", "Freight_Locomotive", "Coach", "Tug", "Coal_Barge",
	                  "NG_Engine", "NG_Wagon", "NG_Open", "NG_Any", "NG_Picky"]) {
		local d = v(name)
		put(name + ": first " + d.can_be_first() + " last " + d.can_be_last() + " successors " +
			names(d.get_successors()) + " predecessors " + names(d.get_predecessors()))
	}
	local pairs = [["Steam_Locomotive", "Coach"], ["Coach", "Steam_Locomotive"], ["Coach", "Coach"],
	               ["Steam_Locomotive", "Coal_Wagon"], ["Freight_Locomotive", "Coach"], ["Tug", "Coal_Barge"],
	               ["Coal_Barge", "Tug"], ["NG_Engine", "NG_Wagon"], ["NG_Engine", "NG_Open"],
	               ["NG_Engine", "NG_Any"], ["NG_Engine", "NG_Picky"], ["NG_Open", "NG_Any"], ["NG_Any", "NG_Open"],
	               ["NG_Any", "NG_Engine"], ["NG_Wagon", "NG_Engine"]]
	foreach (p in pairs) put("coupling " + p[0] + " -> " + p[1] + ": " + vehicle_desc_x.is_coupling_allowed(v(p[0]), v(p[1])))
	put("coupling with an unknown name: " + vehicle_desc_x.is_coupling_allowed(v("NG_Engine"), v("No_Such")))
	put("coupling with a goods type: " + vehicle_desc_x.is_coupling_allowed(v("NG_Open"), good_desc_x("Kohle")))
	put("coupling with a table: " + vehicle_desc_x.is_coupling_allowed({}, v("NG_Open")))

	local e = v("NG_Engine"), w = v("NG_Wagon")
	put("engine: power " + e.get_power() + " maintenance " + e.get_maintenance() + " capacity " + e.get_capacity() +
		" freight " + show(e.get_freight()) + " weight " + e.get_weight() + " length " + e.get_length() +
		" running " + e.get_running_cost() + " waytype " + e.get_waytype())
	put("wagon: power " + w.get_power() + " maintenance " + w.get_maintenance() + " capacity " + w.get_capacity() +
		" freight " + w.get_freight().get_name() + " " + (w.get_freight() instanceof good_desc_x))
	put("bus power: " + v("Bus").get_power())
	put("unknown vehicle: " + v("No_Such").is_valid() + " " + attempt(@() v("No_Such").get_power()))
	put("power of a goods type: " + attempt(@() vehicle_desc_x.get_power.call(good_desc_x("Kohle"))))

	foreach (wt in [wt_road, wt_rail, wt_water, wt_air, wt_tram, wt_maglev, 0, wt_power, wt_all, wt_invalid])
		put("available " + wt + ": " + names(vehicle_desc_x.get_available_vehicles(wt)))
	return ::out
}
