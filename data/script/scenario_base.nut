// Defaults of a scenario's functions; its scenario.nut replaces those it needs. The table
// persistent survives saving: save() writes it as script text that loading runs again.

persistent <- {}

// The rules and the debug helpers are filled with native methods by the program.
class rules {}
class debug {}

function get_map_file() { return "<attach>" }
function start() {}
function resume_game() {}
function new_month() {}
function new_year() {}
function is_scenario_completed(pl) { return 0 }

function is_tool_allowed(pl, tool_id, wt) { return true }
function is_work_allowed_here(pl, tool_id, pos) { return null }
function is_schedule_allowed(pl, schedule) { return null }
function is_convoy_allowed(pl, convoy, depot) { return null }

function get_short_description(pl) { return "" }
function get_info_text(pl) { return "" }
function get_goal_text(pl) { return "" }
function get_rule_text(pl) { return "" }
function get_result_text(pl) { return "" }
function get_about_text(pl) { return "" }
function get_debug_text(pl) { return debug.get_forbidden_text() }

function save() {
	return "persistent = " + recursive_save(persistent, "\t", []) + "\n"
}

// Script text that rebuilds value; tables and arrays already on the path are cut to null.
function recursive_save(value, indent, path) {
	switch (typeof value) {
		case "null":
			return "null"
		case "integer":
		case "bool":
			return value.tostring()
		case "float":
			return value.tostring() + (value.tostring().find(".") == null ? ".0" : "")
		case "string":
			local text = ""
			foreach (c in value) {
				local ch = c.tochar()
				if (ch == "\"" || ch == "\\") text += "\\"
				if (ch == "\n") ch = "\\n"
				text += ch
			}
			return "\"" + text + "\""
		case "table":
		case "array":
			foreach (p in path) if (p == value) return "null"
			path.append(value)
			local table = typeof value == "table"
			local text = table ? "{\n" : "[\n"
			foreach (key, val in value) {
				text += indent
				if (table) text += (typeof key == "string" ? "[\"" + key + "\"]" : "[" + key + "]") + " = "
				text += recursive_save(val, indent + "\t", path) + ",\n"
			}
			path.pop()
			return text + indent.slice(1) + (table ? "}" : "]")
		default:
			if ("_save" in value) return value._save()
			return "null"
	}
}
