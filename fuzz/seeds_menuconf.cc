// Writes starting inputs for fuzz_menuconf: menu configurations using each field form.
#include <fstream>
#include <sstream>
#include <string>

// Writes five built-in menu texts as numbered seeds, then adds the menu configuration from the
// source tree as one more. Binary streams keep line ends as they are.
int main(int argc, char** argv) {
    if (argc < 2) return 1;
    // Parentheses hold the adjacent literals of one seed together, and a comma outside them starts
    // the next. In the fourth, toolbars 1 and 2 name each other and 2 also names 0, so following
    // the references never ends by itself.
    const char* seeds[] = {
        "general_tool[0]=0,0,1,q\ngeneral_tool[5]=0,,2,^r\nsimple_tool[3]=12,#43\ndialog_tool[1]=skin,F3\n",
        ("toolbar[0][0]=toolbar[1],1,,ROADTOOLS,roadtools.txt\ntoolbar[0][1]=toolbar[LAST_USED],2\n"
         "toolbar[1][0]=general_tool[14],,,city_road\ntoolbar[1][1]=ways(1,0)\ntoolbar[1][2]=-\n"
         "toolbar[1][3]=buildings(34,1),7,COMMA\ntoolbar[1][4]=toolbar[2],,,EDITTOOLS\n"
         "toolbar[2][0]=general_tool[18],,\xC3\xA9,x\n"),
        ("toolbar[0][0]=general_tool[300]\ntoolbar[0][1]=toolbar[300],,,x\ntoolbar[0][2]=ways(1,0\n"
         "toolbar[0][3]=simple_tool[27],,HOME\ntoolbar[0][4]=dialog_tool[99],,END\n"
         "general_tool[2]=99999999999,-4,#99999,F0\n"),
        ("toolbar[0][0]=toolbar[1],,,A\ntoolbar[1][0]=toolbar[2],,,B\ntoolbar[2][0]=toolbar[1]\n"
         "toolbar[2][1]=toolbar[0]\n"),
        // Placeholder numbers no way, system or building type can have: they must add no tools.
        ("toolbar[0][0]=toolbar[1],,,A\ntoolbar[1][0]=ways(709,0)\ntoolbar[1][1]=ways(1,999)\n"
         "toolbar[1][2]=ways(-2,0)\ntoolbar[1][3]=bridges(300)\ntoolbar[1][4]=signs(-7)\n"
         "toolbar[1][5]=buildings(1,999)\n"),
    };
    int n = 0;
    for (const char* s : seeds) {
        std::ofstream out(std::string(argv[1]) + "/seed_" + std::to_string(n++), std::ios::binary);
        out << s;
    }
    // The game's own menu.
    std::ifstream own(std::string(JOR_SOURCE_DIR) + "/data/config/menuconf.tab", std::ios::binary);
    std::stringstream text;
    text << own.rdbuf();
    // If the file could not be opened or is empty, the text is empty and no seed is written.
    // Otherwise it takes the next free number, 5, as n has counted the five texts.
    if (!text.str().empty())
        std::ofstream(std::string(argv[1]) + "/seed_" + std::to_string(n), std::ios::binary) << text.str();
    return 0;
}
