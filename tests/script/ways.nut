// Trees, ways, labels and signs: what the small map objects tell a script and how labels change.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }
function way_at(p) { return way_x(p.x, p.y, p.z) }

function run_test() {
	// trees: age in months, wrapping at 65536 for a birth month after the current one
	local old = tree_x(fixture.tree.x, fixture.tree.y, fixture.tree.z)
	put("tree age: " + old.get_age())
	put("tree planted in the future: " + tree_x(fixture.young.x, fixture.young.y, fixture.young.z).get_age())
	put("tree desc: " + (old.get_desc() instanceof tree_desc_x) + " " + (old.get_desc().get_name() == fixture_tree_name))

	// the six flags and the directions of each fixture way
	foreach (name in ["road", "oneway", "gate", "signal"]) {
		local w = way_at(fixture[name])
		put(name + ": sidewalk " + w.has_sidewalk() + " electrified " + w.is_electrified() + " sign " + w.has_sign() +
			" signal " + w.has_signal() + " wayobj " + w.has_wayobj() + " crossing " + w.is_crossing() +
			" dirs " + w.get_dirs() + " masked " + w.get_dirs_masked() + " desc " + w.get_desc().get_name())
	}
	local c = fixture.crossing
	put("crossing flag: " + way_x(c.x, c.y, c.z).is_crossing())
	put("desc class: " + (way_at(fixture.road).get_desc() instanceof way_desc_x))
	// the direction methods take the instance only and answer 0 for what is no way
	put("dirs of a table: " + attempt(@() way_x.get_dirs.call({x = c.x, y = c.y, z = c.z})))
	put("dirs of a tile: " + way_x.get_dirs_masked.call(tile_x(c.x, c.y, c.z)))
	put("dirs of a number: " + attempt(@() way_x.get_dirs.call(5)))
	put("sign flag of a table: " + attempt(@() way_x.has_sign.call({x = c.x, y = c.y, z = c.z})))

	// signs: the descriptor, and who may pass
	local o = fixture.oneway, g = fixture.gate, s = fixture.signal
	local plain = sign_x(o.x, o.y, o.z), gate = sign_x(g.x, g.y, g.z), signal = sign_x(s.x, s.y, s.z)
	put("sign desc: " + plain.get_desc().get_name() + " " + (plain.get_desc() instanceof sign_desc_x))
	put("signal: type " + signal.get_type() + " desc " + signal.get_desc().get_name())
	local who = []
	foreach (nr in [0, 1, 3, 4, 5, 14]) who.append(nr + ":" + plain.can_pass(player_x(nr)) + "/" + gate.can_pass(player_x(nr)) + "/" + signal.can_pass(player_x(nr)))
	put("can_pass plain/gate/signal: " + who.reduce(@(a, b) a + " " + b))
	put("gate for player_x(15): " + gate.can_pass(player_x(15)))

	// labels
	local l = fixture.label
	local label = label_x(l.x, l.y, l.z)
	put("label text: " + label.get_text())
	put("set_text: " + show(label.set_text("Harbour view")) + " now " + label.get_text())
	put("set_text(null): " + attempt(@() label.set_text(null)) + ", still " + label.get_text())
	local e = fixture.empty
	put("create: " + attempt(@() label_x.create(coord(e.x, e.y), player_x(3), "North gate")))
	put("created: " + label_x(e.x, e.y, e.z).get_text() + " owner " + label_x(e.x, e.y, e.z).get_owner().nr)
	put("create on a labelled ground: " + (attempt(@() label_x.create(coord(e.x, e.y), player_x(3), "Again")) != "null"))
	put("create(null): " + attempt(@() label_x.create(coord(e.x, e.y), player_x(3), null)))
	local h = fixture.high
	put("create ignores the height: " + attempt(@() label_x.create(coord3d(h.x, h.y, h.z + 5), player_x(3), "Top")) +
		" " + label_x(h.x, h.y, h.z).get_text())
	put("create off the map: " + (attempt(@() label_x.create(coord(-3, 700), player_x(3), "Nowhere")) != "null"))
	return ::out
}
