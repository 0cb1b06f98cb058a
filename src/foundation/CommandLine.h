// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options a user types in a terminal. They are answered before anything
// else runs, so asking for help never needs a display, the instance lock or
// the user's folder.
#include "foundation/ControlCommand.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CommandLineAnswer {
    int exitStatus = 0;
    QString standardOutput;
    QString standardError;
};

// arguments as main receives them, the program name first. Nothing when the
// program should start: the first argument is then a package, "needrestart",
// one of Qt's own options, or anything else the start-up ignores or hands on;
// also nothing for a whole command or --list-themes, which main answers.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments);

// main's arguments as text, before Qt takes its own options out.
QStringList commandLineArguments(int argc, char *argv[]);

// Prints the answer and gives its exit status; nothing when the program starts.
std::optional<int> answerCommandLine(int argc, char *argv[]);

// The command the arguments give the running program ("--hide", "--theme NAME"),
// when they are a whole one.
std::optional<ControlCommand> controlCommandIn(const QStringList &arguments);
bool asksForThemeList(const QStringList &arguments);
