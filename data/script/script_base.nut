// Script side of the classes the program fills with native methods or constructs for values.
// Every scenario and scripted company runs this file first. Object classes keep only their
// identity (an id, a company number or a position) in the slots the program reads back.

class coord {
	x = -1
	y = -1
	constructor(_x, _y) { x = _x; y = _y }
	function _add(other) { return coord(x + other.x, y + other.y) }
	function _sub(other) { return coord(x - other.x, y - other.y) }
	function _mul(factor) { return coord(x * factor, y * factor) }
	function _div(factor) { return coord(x / factor, y / factor) }
	function _unm() { return coord(-x, -y) }
	function _typeof() { return "coord" }
	function _tostring() { return x + "," + y }
	function _save() { return "coord(" + x + ", " + y + ")" }
}

class coord3d extends coord {
	z = -1
	constructor(_x, _y, _z) { x = _x; y = _y; z = _z }
	function _add(other) { return coord3d(x + other.x, y + other.y, z + ("z" in other ? other.z : 0)) }
	function _sub(other) { return coord3d(x - other.x, y - other.y, z - ("z" in other ? other.z : 0)) }
	function _typeof() { return "coord3d" }
	function _tostring() { return x + "," + y + "," + z }
	function _save() { return "coord3d(" + x + ", " + y + ", " + z + ")" }
}

class dir {
	static none = 0
	static north = 1
	static east = 2
	static northeast = 3
	static south = 4
	static northsouth = 5
	static southeast = 6
	static northsoutheast = 7
	static west = 8
	static northwest = 9
	static eastwest = 10
	static northeastwest = 11
	static southwest = 12
	static northsouthwest = 13
	static southeastwest = 14
	static all = 15
}

class slope {
	static flat = 0
	static southwest = 1
	static southeast = 3
	static north = 4
	static northeast = 9
	static west = 12
	static northwest = 27
	static east = 28
	static south = 36
	static all_up_slope = 80
}

// Reading obj.name calls obj.get_name() where the class has such a method.
class extend_get {
	function _get(key) {
		local getter = "get_" + key
		if (getter in this) return this[getter]()
		throw null
	}
}

// A thing of the game world seen by scripts.
class ingame_object extends extend_get {}

// Objects identified by a handle id.
class extend_id {
	id = 0
	constructor(_id) { id = _id }
}

class convoy_x extends extend_id {}
class line_x extends extend_id {}
class halt_x extends extend_id {}

// Objects identified by a position.
class extend_coord {
	x = -1
	y = -1
	constructor(_x, _y) { x = _x; y = _y }
}

class factory_x extends extend_coord {
	input = null
	output = null
	constructor(_x, _y) { x = _x; y = _y; input = {}; output = {} }
}
class city_x extends extend_coord {}
class square_x extends extend_coord {}

// One production slot of a factory: the goods' name and the slot's index among all slots.
class factory_production_x {
	x = -1
	y = -1
	good = ""
	index = -1
	max_storage = 0
	scaling = 0
	constructor(_x, _y, _name, _index) { x = _x; y = _y; good = _name; index = _index }
}

class tile_x extends coord3d {
	function get_objects() { return tile_object_list_x(x, y, z) }
}

// The objects on one ground, walked by foreach.
class tile_object_list_x extends coord3d {}

// Anything on a ground; the program adds its subclasses.
class map_object_x extends coord3d {}

// Lists of the world's things, walked by foreach; the slots narrow a list.
class city_list_x {}
class factory_list_x {}
class convoy_list_x {
	use_world = false
	halt_id = -1
	line_id = -1
}
class line_list_x {
	halt_id = -1
	player_id = -1
}

class player_x {
	nr = 0
	constructor(_nr) { nr = _nr }
	function _save() { return "player_x(" + nr + ")" }
}

// One stop of a schedule_x: where, the load to wait for in percent, and the waiting time.
class schedule_entry_x extends coord3d {
	load = 0
	wait = 0
	constructor(pos, _load, _wait) { x = pos.x; y = pos.y; z = pos.z; load = _load; wait = _wait }
}


class world {}
class settings {}
class gui {}
class rules {}
class debug {}
class time_x {}
