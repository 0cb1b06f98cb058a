// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Commands a script or a bound key gives the running program: typed as
// options of a second start and handed over, or called on the session bus.
// Both reach the same commands.
#include <QString>

#include <optional>

enum class ControlVerb {
    Show,
    Hide,
    Toggle,
    SetTheme,
    NextTheme,
    PreviousTheme,
    ShowSettings,
    EditTheme,
    Quit,
};

struct ControlCommand {
    ControlVerb verb = ControlVerb::Show;
    QString themeName; // SetTheme only

    bool operator==(const ControlCommand &) const = default;
};

// "--hide" gives Hide; nothing for any other text.
std::optional<ControlVerb> controlVerbForOption(const QString &option);
QString optionForControlVerb(ControlVerb verb);

// The hand-over text of a command. A running program that predates commands
// reads every text that does not end in ".snp" as an argument to ignore, and
// this text never does; it answers with an empty reply, which tells the
// sender that the command went unheard.
QString controlHandOverText(const ControlCommand &command);
// Nothing when the text is no command (a package path, or garbage).
std::optional<ControlCommand> readControlHandOver(const QString &text);

struct ControlReply {
    bool done = false;
    QString error; // one line, when not done
    // The command's argument was at fault (no such theme), not the program's state.
    bool badArgument = false;

    bool operator==(const ControlReply &) const = default;
};

QString controlReplyText(const ControlReply &reply);
// Nothing for an empty or strange reply: the receiver did not know the command.
std::optional<ControlReply> readControlReply(const QString &text);
