// Program name and version texts.
#pragma once

#ifndef JOR_VERSION_STRING
#define JOR_VERSION_STRING "0.1.0"
#endif

#define JOR_NAME "Jorvalund"
#define JOR_TITLE JOR_NAME " " JOR_VERSION_STRING

// The program's revision number, compared by network clients and the server list.
#define JOR_REVISION "8794"
