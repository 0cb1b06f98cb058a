// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/control/ThemeChoice.h"

#include "core/themes/ThemeLibrary.h"

#include <algorithm>
#include <vector>

namespace {

// Long enough to recognise a name in an error line, short enough for one line.
constexpr qsizetype ShownNameLength = 60;
// Keeps the error line short however many names come close.
constexpr int MostCloseNames = 4;
// A folder name is at most 255 bytes on the file systems we run on.
constexpr qsizetype LongestFolderNameBytes = 255;

// Names equal but for case fall back to the exact comparison, so only identical strings tie.
// std::sort is not stable; without this, "Aurora" and "aurora" could swap places between calls and
// stepping could miss one.
bool sortsBefore(const QString &a, const QString &b)
{
    const int folded = a.compare(b, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a < b;
}

QString shownName(const QString &name)
{
    QString shown = name.left(ShownNameLength);
    for (QChar &c : shown)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?'); // the error stays one line
    return name.size() > ShownNameLength ? shown + QStringLiteral("...") : shown;
}

// Levenshtein distance with a single row: after round i, row[j] is the cost of turning the first i
// characters of a into the first j of b. "nebla" to "nebula" gives 1.
int editDistance(const QString &a, const QString &b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + cost});
            // The old row[j] was just overwritten, and the next column needs it as its diagonal.
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

QStringList sortedThemeNames(QStringList names)
{
    std::sort(names.begin(), names.end(), sortsBefore);
    return names;
}

QString steppedTheme(const QStringList &sorted, const QString &current, int step)
{
    const qsizetype count = sorted.size();
    if (count == 0)
        return {};
    qsizetype index = sorted.indexOf(current);
    if (index < 0) {
        // Where the missing name would sort: the next one is the first after it.
        index
            = std::lower_bound(sorted.begin(), sorted.end(), current, sortsBefore) - sorted.begin();
        // index already points at the first name after the missing one, so a step forward must
        // start one earlier. For "Birch" between "Ash" (0) and "Fern" (1), index 1 drops to 0 and
        // the step reaches "Fern"; a step back from 1 reaches "Ash" unaided.
        if (step > 0)
            --index;
    }
    // In C++ the remainder keeps the sign of the dividend: from 0 a step of -1 among 5 names gives
    // -1, and adding 5 makes it 4. The second remainder brings the other results back below count.
    return sorted.at(((index + step) % count + count) % count);
}

QStringList closeThemeNames(const QString &name, const QStringList &installed)
{
    const QString wanted = name.toCaseFolded();
    // The distance costs time in proportion to both lengths multiplied, so overlong names stop
    // here.
    if (wanted.size() > LongestFolderNameBytes)
        return {};
    std::vector<std::pair<int, QString>> close;
    for (const QString &candidate : installed) {
        const QString folded = candidate.toCaseFolded();
        const int distance = editDistance(wanted, folded);
        // Below three characters a part says little: "a" would match each name that contains it.
        const bool part
            = wanted.size() >= 3 && (folded.contains(wanted) || wanted.contains(folded));
        // The allowance grows with the length: 2 edits up to 8 characters, 4 for 12.
        if (part || distance <= std::max<qsizetype>(2, wanted.size() / 3))
            close.emplace_back(distance, candidate);
    }
    // Stable, so names at equal distance keep the order they came in, which is name order when
    // resolveThemeName calls.
    std::stable_sort(close.begin(), close.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList names;
    for (const auto &entry : close)
        if (names.size() < MostCloseNames)
            names.append(entry.second);
    return names;
}

std::variant<QString, ThemeNameError> resolveThemeName(const QString &name,
                                                       const QStringList &installed)
{
    if (name.isEmpty())
        return ThemeNameError{QStringLiteral("a theme name is needed")};
    const bool controlCharacter = std::any_of(
        name.begin(), name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
    if (!isPlainFolderName(name) || controlCharacter
        || name.toUtf8().size() > LongestFolderNameBytes)
        return ThemeNameError{
            QStringLiteral(
                "'%1' cannot be a theme name: a theme is one folder in the themes folder")
                .arg(shownName(name))};
    if (installed.contains(name))
        return name;
    QStringList sameButCase;
    for (const QString &candidate : installed)
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            sameButCase.append(candidate);
    // With both "Aurora" and "AURORA" installed, "aurora" is ambiguous and none is picked; the two
    // appear among the close names at distance 0. Either stays reachable by its exact spelling,
    // which is checked first.
    if (sameButCase.size() == 1)
        return sameButCase.first();
    const QStringList close = closeThemeNames(name, sortedThemeNames(installed));
    QString line = QStringLiteral("no theme named '%1' is installed").arg(shownName(name));
    if (!close.isEmpty())
        line += QStringLiteral("; close names: ") + close.join(QStringLiteral(", "));
    else
        line += QStringLiteral("; sonalume --list-themes lists them");
    return ThemeNameError{line};
}

QString themeListText(const QStringList &sorted, const QString &current)
{
    QString text;
    for (const QString &name : sorted)
        text += (name == current ? QStringLiteral("* ") : QStringLiteral("  ")) + name
            + QLatin1Char('\n');
    return text;
}
