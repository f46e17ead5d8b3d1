#include "jortool.h"

#include "dataobj/tabfile.h"
#include "jordebug.h"
#include "jormenu.h"

vector_tpl<toolbar_t*> tool_t::toolbar_tool;

void tool_t::init_menu() {}

void tool_t::read_menu(const std::string& pak_folder) {
    exit_menu();
    tabfile_t menuconf;
    const std::string path = pak_folder + "config/menuconf.tab";
    if (!menuconf.open(path.c_str())) {
        dbg->warning("tool_t::read_menu()", "no %s; only the main menu exists", path.c_str());
    }
    toolbar_tool.append(new toolbar_t("toolbar[0]"));
}

void tool_t::exit_menu() {
    for (toolbar_t* t : toolbar_tool) delete t;
    toolbar_tool.clear();
}
