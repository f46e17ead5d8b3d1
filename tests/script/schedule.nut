// Schedules: construction, the slots a script sees, and the entries of a line's schedule.
::out <- ""
function put(text) { ::out += text + "\n" }
function show(v) { return v == null ? "null" : v.tostring() }
function attempt(f) { try { return show(f()) } catch (e) { return "error: " + e } }

function run_test() {
	local s = schedule_x(wt_road, [])
	put("road: waytype " + s.waytype + ", entries " + s.entries.len() + ", instance of " + (s instanceof schedule_x))
	put("tram " + schedule_x(wt_tram, null).waytype + ", maglev " + schedule_x(wt_maglev, 5).waytype)
	put("no waytype: " + attempt(@() schedule_x(0, [])))
	put("overhead lines: " + attempt(@() schedule_x(4, [])))
	put("one argument: " + (attempt(@() schedule_x(1)).find("error") == 0))
	put("text waytype: " + (attempt(@() schedule_x("1", [])).find("error") == 0))
	local e = schedule_entry_x(coord3d(1, 2, 3), 50, 2)
	put("entry " + e.x + "," + e.y + "," + e.z + " load " + e.load + " wait " + e.wait + ", a coord3d " +
		(e instanceof coord3d))
	put("halt of an empty tile: " + show(e.get_halt(player_x(3))))
	put("halt without player: " + attempt(@() e.get_halt()))
	return ::out
}
