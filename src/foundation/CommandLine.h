// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options a user types in a terminal. They are answered before anything
// else runs, so asking for help never needs a display, the instance lock or
// the user's folder.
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
// one of Qt's own options, or anything else the start-up ignores or hands on.
std::optional<CommandLineAnswer> answerCommandLine(const QStringList &arguments);

// Prints the answer and gives its exit status; nothing when the program starts.
std::optional<int> answerCommandLine(int argc, char *argv[]);
