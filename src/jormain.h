// The game's start-up and shutdown sequence, called by sysmain.
#pragma once

// Runs the program; returns the process exit code.
int jorv_main(int argc, char** argv);
