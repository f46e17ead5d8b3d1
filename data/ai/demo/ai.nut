// The demo scripted player: it tells that it started and then waits; a starting point for
// scripts of one's own in addons/ai/<name>/ai.nut.
function start(pl_num)
{
	print("Demo scripted player of company " + pl_num + " started")
}

function resume_game(pl_num)
{
	start(pl_num)
}

function step()
{
}
