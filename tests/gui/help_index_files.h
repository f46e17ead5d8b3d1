// The names of the help files the help index can list, shared by the help tests and the
// help benchmark: first those of the index's fixed tables, then those that come with toolbars.
#pragma once

#include <cstddef>

namespace help_index_files {

// The order matters: the first fixed_count names, up to language.txt, are the fixed tables' own,
// and from bridges.txt on they depend on toolbars. A name added to the first part needs
// fixed_count raised with it, or the split moves by one. Each name may stand here only once, as
// the index test expects exactly one link for it, listtools.txt being the one it expects to be
// absent. A new name also needs a shipped English page with a title. The generated keys.txt has no
// place here. Being inline, the array is one object shared by all sources that include it.
inline const char* const all_index_files[] = {"jorvalund.txt",
                                              "mouse.txt",
                                              "window.txt",
                                              "mainmenu.txt",
                                              "inspection_tool.txt",
                                              "removal_tool.txt",
                                              "list.txt",
                                              "citylist_filter.txt",
                                              "convoi.txt",
                                              "convoi_filter.txt",
                                              "curiositylist_filter.txt",
                                              "factorylist_filter.txt",
                                              "goods_filter.txt",
                                              "haltlist.txt",
                                              "haltlist_filter.txt",
                                              "labellist_filter.txt",
                                              "new_world.txt",
                                              "load_relief.txt",
                                              "climates.txt",
                                              "settings.txt",
                                              "load.txt",
                                              "scenario.txt",
                                              "server.txt",
                                              "save.txt",
                                              "map.txt",
                                              "enlarge_map.txt",
                                              "underground.txt",
                                              "citywindow.txt",
                                              "depot.txt",
                                              "convoiinfo.txt",
                                              "convoidetail.txt",
                                              "linemanagement.txt",
                                              "schedule.txt",
                                              "station.txt",
                                              "station_details.txt",
                                              "industry_info.txt",
                                              "players.txt",
                                              "finances.txt",
                                              "color.txt",
                                              "password.txt",
                                              "options.txt",
                                              "display.txt",
                                              "mailbox.txt",
                                              "sound.txt",
                                              "language.txt",
                                              "bridges.txt",
                                              "signals.txt",
                                              "signal_spacing.txt",
                                              "privatesign_info.txt",
                                              "trafficlight_info.txt",
                                              "baum_build.txt",
                                              "citybuilding_build.txt",
                                              "curiosity_build.txt",
                                              "factory_build.txt",
                                              "railtools.txt",
                                              "roadtools.txt",
                                              "special.txt",
                                              "edittools.txt",
                                              "listtools.txt"};

// How many of all_index_files come from the fixed tables (the rest only with toolbars).
inline constexpr size_t fixed_count = 45;

} // namespace help_index_files
