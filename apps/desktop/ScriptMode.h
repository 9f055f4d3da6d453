#pragma once

#include "DesktopOptions.h"
#include "ScriptOptions.h"

#include <string>

// The scripted run of the desktop app: reads the play script, builds the game on the headless
// backend (no window, no sound device, the emulated device of the command line) or in the real
// window, seeds the random generators, and runs the script on a clock of fixed frame times.
// Preferences stay in memory unless --prefs-dir names a folder, so a scripted run never touches
// the player's own stars. Gives the process exit status: 0 done, 1 a command failed, 2 the
// script or the command line is malformed.
int RunScriptMode(const std::string& program, const DesktopOptions& options, const ScriptOptions& script);
