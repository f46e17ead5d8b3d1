// A scripted company that builds its headquarters and then, a segment every few steps, a road
// through the waypoints params.nut names, and tells when the road is open. Its progress lives in
// persistent, so a saved game goes on where it stopped.
include("params")

function start(nr) {
	persistent.nr <- nr
	persistent.next <- 0
	persistent.wait <- ("start_after" in params) ? -params.start_after : 0
	persistent.failures <- 0
	local err = command_x(tool_headquarter).work(player_x(nr), params.hq)
	if (err != null) print("headquarters: " + err)
}

function resume_game(nr) {
	persistent.nr <- nr
}

function step() {
	if (!("next" in persistent) || persistent.next < 0) return
	persistent.wait++
	if (persistent.wait < params.steps_per_segment) return
	persistent.wait = 0
	local i = persistent.next
	if (i + 1 >= params.points.len()) {
		gui.add_message_at(player_x(persistent.nr), "The road between the towns is open", params.town)
		print("The road between the towns is open")
		persistent.next = -1
		return
	}
	local err = command_x(tool_build_way).work(player_x(persistent.nr), params.points[i], params.points[i + 1], params.way)
	if (err == null) {
		persistent.next = i + 1
	} else if (++persistent.failures > 10) {
		print("giving up at waypoint " + i + ": " + err)
		persistent.next = -1
	}
}
