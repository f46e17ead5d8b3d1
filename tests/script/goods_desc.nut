// Goods types: iteration over all 20, categories, and revenue by speed.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local list = good_desc_list_x()
	local seen = []
	foreach (i, g in list) seen.append(i + ":" + g.get_name() + ":" + g.get_catg_index())
	put("foreach: " + seen.len() + " " + seen.reduce(@(a, b) a + " " + b))
	// the metamethods answer only through the language: foreach and indexing
	local last = null
	foreach (i, g in list) last = i
	put("last index: " + last)
	foreach (k in [0, 19, 20, -1, 4294967296, 4294967299, 255]) put("list[" + k + "]: " + list[k].get_name())
	put("list[\"a\"]: " + attempt(@() list["a"]))

	local p = good_desc_x.passenger, m = good_desc_x.mail
	put("passenger " + p.get_name() + " " + p.get_catg_index() + ", mail " + m.get_name() + " " + m.get_catg_index())
	local unknown = good_desc_x("No_Such_Goods")
	put("unknown: " + unknown.get_name() + " valid " + unknown.is_valid())
	local a = good_desc_x("Apfel"), b = good_desc_x("Birne"), gold = good_desc_x("Gold")
	put("weight per unit: " + a.get_weight_per_unit() + " " + gold.get_weight_per_unit())
	foreach (pair in [[a, b], [b, a], [a, gold], [gold, gold], [gold, good_desc_x("Gold")], [p, m], [p, p],
	                  [good_desc_x("Kohle"), good_desc_x("Eisenerz")], [a, good_desc_x("Kohle")]])
		put("interchangeable " + pair[0].get_name() + " " + pair[1].get_name() + ": " + pair[0].is_interchangeable(pair[1]))
	put("interchangeable with a vehicle: " + a.is_interchangeable(vehicle_desc_x("NG_Wagon")))
	put("interchangeable with a table: " + a.is_interchangeable({}))
	put("catg index of a vehicle: " + attempt(@() good_desc_x.get_catg_index.call(vehicle_desc_x("NG_Wagon"))))
	return ::out
}
