// Tiles and squares: the ground fallback, ways and directions, neighbours, object lists, marks.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local r = fixture.road, c = fixture.crossing, b = fixture.bridge, e = fixture.empty
	// one ground: any z finds it
	local any = tile_x(r.x, r.y, r.z + 5)
	put("one ground, wrong z: " + any.is_valid() + " slope " + any.get_slope() + " z " + (any.z == r.z + 5))
	// a bridge over a road: the deck by its z, the road by any other z
	local deck = tile_x(b.x, b.y, b.z)
	put("deck: bridge " + deck.is_bridge() + " ground " + deck.is_ground() + " road " + deck.has_way(wt_road))
	local below = tile_x(b.x, b.y, b.z + 7)
	put("other z: bridge " + below.is_bridge() + " ground " + below.is_ground() + " road " + below.has_way(wt_road))
	local sq = square_x(b.x, b.y)
	put("square: ground tile z " + (sq.get_ground_tile().z == b.z - 1) + " deck " + sq.get_tile_at_height(b.z).is_bridge()
		+ " no ground at " + show(sq.get_tile_at_height(b.z + 3)))
	// invalid tiles
	put("no z: " + tile_x.is_valid.call({x = r.x, y = r.y}))
	put("off map: " + tile_x(-1, 4, 0).is_valid() + " / " + tile_x(200, 4, 0).is_valid())
	put("slope off map: " + attempt(@() tile_x(200, 4, 0).get_slope()))
	put("slope without z: " + attempt(@() tile_x.get_slope.call({x = r.x, y = r.y})))
	put("dirs off map: " + tile_x(200, 4, 0).get_way_dirs(wt_road) + " canal " + tile_x(200, 4, 0).get_canal_ribi())
	// ways and directions
	local road = tile_x(r.x, r.y, r.z)
	put("road dirs " + road.get_way_dirs(wt_road) + " masked " + road.get_way_dirs_masked(wt_road)
		+ " rail " + road.get_way_dirs(wt_rail))
	put("road: ways " + road.has_ways() + " two " + road.has_two_ways() + " any " + road.has_way(wt_all & 255)
		+ " empty " + road.is_empty() + " water " + road.is_water())
	local cross = tile_x(c.x, c.y, c.z)
	put("crossing: road " + cross.has_way(wt_road) + " rail " + cross.has_way(wt_rail) + " water "
		+ cross.has_way(wt_water) + " two " + cross.has_two_ways())
	local empty = tile_x(e.x, e.y, e.z)
	put("empty: any " + empty.has_way(255) + " ways " + empty.has_ways() + " empty " + empty.is_empty()
		+ " text " + show(empty.get_text()) + " halt " + show(empty.get_halt()))
	put("label text: " + tile_x(fixture.label.x, fixture.label.y, fixture.label.z).get_text())
	// neighbours along the road
	local north = road.get_neighbour(wt_road, dir.north)
	put("north neighbour: " + (north.y == r.y - 1) + " " + north.has_way(wt_road))
	put("dir 0: " + show(road.get_neighbour(wt_road, 0)) + ", dir 3: " + show(road.get_neighbour(wt_road, 3)))
	put("east along the road: " + show(road.get_neighbour(wt_road, dir.east)))
	put("east, any way: " + (road.get_neighbour(wt_invalid, dir.east).x == r.x + 1))
	// object lists
	local objs = cross.get_objects()
	put("crossing list: count " + objs.get_count() + " [256] " + objs[256].get_waytype() + " [\"a\"] "
		+ objs["a"].get_waytype() + " [count] " + show(objs[objs.get_count()]))
	local n = 0
	foreach (i, obj in objs) n++
	put("foreach visits " + n)
	put("empty list: " + empty.get_objects().get_count() + " off map " + tile_object_list_x(200, 1, 0).get_count())
	put("find way: " + road.find_object(mo_way).get_waytype() + ", tree: " + show(road.find_object(mo_tree)))
	// removal check and marks
	put("can remove on empty: " + show(empty.can_remove_all_objects(player_x(3))))
	put("label by another: " + (tile_x(fixture.label.x, fixture.label.y, fixture.label.z).can_remove_all_objects(player_x(4)) != null))
	empty.mark()
	put("marked: " + empty.is_marked() + " other " + road.is_marked())
	empty.unmark()
	put("unmarked: " + empty.is_marked())
	// squares
	put("square: valid " + sq.is_valid() + " off " + square_x(-1, 0).is_valid() + " climate " + (sq.get_climate() >= 0)
		+ " halts " + sq.get_halt_list().len() + " halt " + show(sq.get_halt()) + " player halt " + show(sq.get_player_halt(player_x(3))))
	local lt = tile_x(fixture.label.x, fixture.label.y, fixture.label.z)
	put("remove label as company 3: " + show(lt.remove_object(player_x(3), mo_label)) + ", left " + show(lt.find_object(mo_label)))
	put("square off map: " + attempt(@() square_x(200, 0).get_climate()))
	return ::out
}
