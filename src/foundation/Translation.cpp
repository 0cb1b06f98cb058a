// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/Translation.h"

#include "foundation/ApplicationFolders.h"
#include "foundation/IniDocument.h"
#include "foundation/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace {

// Section and key names hashed upper-cased; a later section or key of the
// same name replaces the earlier one.
using LanguageSectionTable = QHash<QString, QString>;
using LanguageTable = QHash<QString, LanguageSectionTable>;

// Null until the first load and again after unloadLanguageFile; translate fills it on demand.
std::unique_ptr<LanguageTable> languageTable;
QString shownLanguageName;
QString languageFile;

// Splits each line at its first '=', so "Open=a=b" stores "a=b" under "OPEN"; lines without one
// are skipped. Nothing is trimmed here.
LanguageTable buildTable(const QByteArray &bytes)
{
    LanguageTable table;
    const IniDocument document = IniDocument::parse(bytes);
    for (const IniSection &section : document.sections()) {
        LanguageSectionTable entries;
        for (const QString &line : section.lines) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq >= 0)
                entries.insert(line.left(eq).toUpper(), line.mid(eq + 1));
        }
        // Replaces a section of the same name as a whole; its entries are not merged with the
        // earlier ones.
        table.insert(section.name.toUpper(), entries);
    }
    return table;
}

// A file that cannot be opened reads the same as an empty one.
QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString DisplayNameKey = QStringLiteral("LangName");
const QString FallbackLanguage = QStringLiteral("English");
const QString LanguageFileSuffix = QStringLiteral(".txt");

} // namespace

QString translate(const QString &text, const QString &section)
{
    if (languageFile.isEmpty() || text.trimmed().isEmpty())
        return text;
    // Asked on every call so that a deleted file switches to English at once.
    if (!QFileInfo::exists(languageFile))
        return text;
    // Loads on first use. loadLanguageFile calls translate in turn, which does not recurse because
    // the table is set by then.
    if (!languageTable)
        loadLanguageFile();
    if (!languageTable)
        return text;
    const auto s = languageTable->constFind(section.toUpper());
    if (s == languageTable->constEnd())
        return text;
    const auto entry = s->constFind(text.toUpper());
    return entry == s->constEnd() ? text : *entry;
}

// A table already loaded keeps answering until loadLanguageFile replaces it or unloadLanguageFile
// drops it.
void setLanguageFilePath(const QString &path)
{
    languageFile = path;
}

QString languageFilePath()
{
    return languageFile;
}

void loadLanguageFile(const QString &path)
{
    if (!path.isEmpty())
        languageFile = path;
    if (languageFile.isEmpty())
        return;
    languageTable = std::make_unique<LanguageTable>(buildTable(readWholeFile(languageFile)));
    // Has to follow the table's assignment, since translate looks the name up in the new table.
    shownLanguageName = translate(DisplayNameKey, LangSection);
}

QString languageFilePathFor(const QString &name)
{
    QString own = applicationFolders().langFolder + name + LanguageFileSuffix;
    if (QFileInfo::exists(own))
        return own;
    const QString english = applicationFolders().langFolder + FallbackLanguage + LanguageFileSuffix;
    // With neither file present the missing path comes back, and translate then returns its texts
    // unchanged.
    return QFileInfo::exists(english) ? english : own;
}

QString languageFileDisplayName(const QString &path)
{
    // Parsed into a local table, so asking for another file's name leaves the language in force
    // untouched.
    const LanguageTable table = buildTable(readWholeFile(path));
    const QString own = table.value(LangSection.toUpper()).value(DisplayNameKey.toUpper());
    return own.isEmpty() ? QFileInfo(path).completeBaseName() : own;
}

bool isChineseUi()
{
    if (shownLanguageName == QStringLiteral("简体中文"))
        return true;
    // Used when the shown name does not match. Only ASCII letters are lowered, so "ZH_CN" matches.
    QString lowered = Settings::instance().text(Setting::Language);
    for (QChar &c : lowered)
        if (c.unicode() < 128)
            c = c.toLower();
    return lowered == QLatin1String("zh_cn");
}

QString languageDisplayName()
{
    return shownLanguageName;
}

// languageFile stays set, so the next translate of a non-blank text loads the table again if the
// file exists.
void unloadLanguageFile()
{
    languageTable.reset();
    shownLanguageName.clear();
}

// Replaces once and does not scan the argument: "%s of %s" with "3" gives "3 of %s". Without a
// "%s" the argument is dropped.
QString formatPercentS(const QString &text, const QString &argument)
{
    QString result = text;
    const qsizetype at = result.indexOf(QLatin1String("%s"));
    if (at >= 0)
        result.replace(at, 2, argument);
    return result;
}
