// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second start that carries a command to the running program, and the
// commands a first start answers itself.
#include "foundation/ControlCommand.h"

class SingleInstance;
class Settings;

// --list-themes: prints the library, needing no running program and no
// display; gives the exit status.
int printThemeList(int argc, char *argv[]);

// Hands the command to the running instance and prints its failure; gives
// the exit status once the command has been carried out (for Quit: once the
// program has ended).
int handOverControlCommand(SingleInstance &instance, const ControlCommand &command);

// Without a display: hands the command over all the same (a key daemon or a
// remote shell); a program cannot start from here.
int handOverWithoutDisplay(int argc, char *argv[], const ControlCommand &command);

// No program runs: --show and --theme start it (shown, with that theme),
// any other command fails. The exit status when the start should not go on.
std::optional<int> prepareStartForCommand(const ControlCommand &command, Settings &settings);
