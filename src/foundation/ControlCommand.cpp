// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/ControlCommand.h"

#include <array>
#include <utility>

namespace {

// Turns remote-control commands and their replies into single strings and back. Option text and
// hand-over text both look verbs up in this one table, so a verb has the same spelling on either
// path. The readers check the fixed markers first and return nullopt for text that does not fit.
constexpr std::array<std::pair<ControlVerb, const char *>, 9> VerbNames = {{
    {ControlVerb::Show, "show"},
    {ControlVerb::Hide, "hide"},
    {ControlVerb::Toggle, "toggle"},
    {ControlVerb::SetTheme, "theme"},
    {ControlVerb::NextTheme, "next-theme"},
    {ControlVerb::PreviousTheme, "previous-theme"},
    {ControlVerb::ShowSettings, "settings"},
    {ControlVerb::EditTheme, "edit-theme"},
    {ControlVerb::Quit, "quit"},
}};

// Starts every command text; no package path begins so.
const QString HandOverPrefix = QStringLiteral("sonalume-command/1\n");
const QString DoneReply = QStringLiteral("done");
const QString FailedReply = QStringLiteral("failed\n");

std::optional<ControlVerb> verbNamed(QStringView name)
{
    for (const auto &[verb, text] : VerbNames)
        if (name == QLatin1String(text))
            return verb;
    return std::nullopt;
}

QString nameOfVerb(ControlVerb verb)
{
    for (const auto &[known, text] : VerbNames)
        if (known == verb)
            return QLatin1String(text);
    return {};
}

} // namespace

std::optional<ControlVerb> controlVerbForOption(const QString &option)
{
    // "--hide" leaves "hide" to look up; "--" alone leaves an empty name, which matches no verb.
    // Letter case counts.
    if (!option.startsWith(QLatin1String("--")))
        return std::nullopt;
    return verbNamed(QStringView(option).mid(2));
}

QString optionForControlVerb(ControlVerb verb)
{
    return QStringLiteral("--") + nameOfVerb(verb);
}

QString controlHandOverText(const ControlCommand &command)
{
    // Ends with a line break, so it never ends in ".snp".
    return HandOverPrefix + nameOfVerb(command.verb) + QLatin1Char('\n') + command.themeName
        + QLatin1Char('\n');
}

std::optional<ControlCommand> readControlHandOver(const QString &text)
{
    if (!text.startsWith(HandOverPrefix) || !text.endsWith(QLatin1Char('\n')))
        return std::nullopt;
    const QStringView body = QStringView(text).mid(HandOverPrefix.size()).chopped(1);
    // Only the first break divides: "theme\nNeon" splits at 5 into the verb "theme" and the name
    // "Neon". For a verb without a theme, "hide\n" splits at 4 and leaves the name empty.
    const qsizetype lineEnd = body.indexOf(QLatin1Char('\n'));
    if (lineEnd < 0)
        return std::nullopt;
    const std::optional<ControlVerb> verb = verbNamed(body.left(lineEnd));
    if (!verb)
        return std::nullopt;
    ControlCommand command{*verb, body.mid(lineEnd + 1).toString()};
    // A name beside any other verb marks the text as malformed. SetTheme with an empty name
    // passes, so the receiver has to deal with that.
    if (command.verb != ControlVerb::SetTheme && !command.themeName.isEmpty())
        return std::nullopt;
    return command;
}

QString controlReplyText(const ControlReply &reply)
{
    return reply.done ? DoneReply : FailedReply + reply.error;
}

std::optional<ControlReply> readControlReply(const QString &text)
{
    if (text == DoneReply)
        return ControlReply{true, {}};
    // The error is whatever follows the prefix, even nothing. badArgument is not part of the text
    // and reads back as false.
    if (text.startsWith(FailedReply))
        return ControlReply{false, text.mid(FailedReply.size())};
    return std::nullopt;
}
