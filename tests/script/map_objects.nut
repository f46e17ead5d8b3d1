// Map objects found by position and handed out by a tile's object list.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }
// Only whether the VM refused the call: its own texts are not this interface's.
function refused(f) { try { f(); return "accepted" } catch (e) { return "refused" } }

function run_test() {
	local c = fixture.crossing, s = fixture.signs, r = fixture.road
	// two ways on one ground: the constructor takes the first, a hand-over the very one
	local first = way_x(c.x, c.y, c.z)
	put("way_x on the crossing: " + first.get_waytype())
	local kinds = []
	foreach (obj in tile_x(c.x, c.y, c.z).get_objects()) kinds.append(obj.get_type())
	put("crossing objects: " + kinds.len() + " first " + kinds[0] + " second " + kinds[1])
	local second = tile_x(c.x, c.y, c.z).get_objects()[1]
	put("handed-out second way: " + (second instanceof way_x) + " " + second.get_waytype())
	put("map_object_x methods take subclasses: " + map_object_x.get_waytype.call(second))

	// a sign and a signal: construction finds the sign, a hand-over the signal
	put("sign_x: " + sign_x(s.x, s.y, s.z).get_type())
	put("map_object_x kind 8: " + map_object_x(s.x, s.y, s.z, 8).get_type())
	local handed = []
	foreach (obj in tile_x(s.x, s.y, s.z).get_objects()) handed.append((obj instanceof sign_x) + ":" + obj.get_type())
	put("sign ground: " + handed.reduce(@(a, b) a + " " + b))

	// heights are cut to 8 bits, so 256 more is the same ground
	local cut = way_x(r.x, r.y, r.z + 256)
	put("z cut: " + (cut.z == r.z) + " " + cut.is_valid())

	// failures of construction share one text
	put("off the map: " + attempt(@() map_object_x(-5, 3, 0, mo_way)))
	put("wrong height: " + attempt(@() way_x(r.x, r.y, r.z + 3)))
	put("no such kind: " + attempt(@() tree_x(r.x, r.y, r.z)))
	put("building on a road: " + attempt(@() building_x(r.x, r.y, r.z)))
	put("string argument: " + refused(@() map_object_x("a", 1, 2, 3)))
	put("missing argument: " + refused(@() way_x(r.x, r.y)))

	// a depot: kind 99 finds it as a plain map object, a hand-over makes it a depot_x
	local d = fixture.depot
	local plain = map_object_x(d.x, d.y, d.z, 99)
	put("depot by kind 99: " + plain.get_type() + " depot_x " + (plain instanceof depot_x))
	put("depot_x: " + depot_x(d.x, d.y, d.z).get_type() + ", building_x: " + attempt(@() building_x(d.x, d.y, d.z)))
	local given = tile_x(d.x, d.y, d.z).find_object(mo_depot_road)
	put("handed-out depot: " + (given instanceof depot_x) + " " + (given instanceof building_x) + " " + given.get_type())

	// the attraction and the label
	local b = building_x(fixture.sight.x, fixture.sight.y, fixture.sight.z)
	put("building: " + b.get_type() + " owner " + b.get_owner().nr)
	local l = label_x(fixture.label.x, fixture.label.y, fixture.label.z)
	put("label: " + l.get_type() + " owner " + l.get_owner().nr + " at " + (l.get_pos().x == fixture.label.x))
	put("label removable by its owner: " + show(l.is_removable(player_x(3))))
	put("way owner: " + first.get_owner().nr + ", removable by company 3: " + (first.is_removable(player_x(3)) != null))
	put("way name is text: " + (typeof first.get_name()))

	// marks
	first.mark()
	first.mark()
	put("marked twice: " + first.is_marked())
	first.unmark()
	put("unmarked: " + first.is_marked())
	first.unmark()
	put("unmarked again: " + first.is_marked())

	// what is no map object
	put("table is_valid: " + map_object_x.is_valid.call({x = r.x, y = r.y, z = r.z}))
	put("tile as map object: " + refused(@() map_object_x.get_type.call(tile_x(r.x, r.y, r.z))))
	put("tile as map object, is_valid: " + map_object_x.is_valid.call(tile_x(r.x, r.y, r.z)))
	return ::out
}
