// Defaults of a scripted company's functions; its ai.nut replaces those it needs. The table
// persistent survives saving: save() writes it as script text that loading runs again.

persistent <- {}

function start(player_nr) {}
function step() {}
function new_month() {}
function new_year() {}
function resume_game(player_nr) {}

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
