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

class factory_x extends extend_coord {}
class city_x extends extend_coord {}
class square_x extends extend_coord {}

class tile_x extends coord3d {}

class player_x {
	nr = 0
	constructor(_nr) { nr = _nr }
	function _save() { return "player_x(" + nr + ")" }
}

class schedule_entry_x {
	x = -1
	y = -1
	z = -1
	load = 0
	wait = 0
	constructor(pos, _load, _wait) { x = pos.x; y = pos.y; z = pos.z; load = _load; wait = _wait }
}

class schedule_x {
	waytype = 0
	entries = null
	constructor(_waytype, _entries) { waytype = _waytype; entries = _entries }
}

class world {}
class settings {}
class gui {}
class time_x {}
