// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plain INI text behind Settings.ini and the language files: ordered
// sections of ordered lines, read from any of the four encodings.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Decodes by byte-order mark (UTF-16LE, UTF-16BE, UTF-8); text without a mark
// is UTF-8, the narrow encoding of a Linux desktop. A NUL ends the text.
QString decodeMarkedText(const QByteArray &bytes);

// Trims every character up to and including the space at both ends.
// Every character up to and including the space goes at both ends, as a
// file may end in any line break.
QString trimControlAndBlanks(const QString &text);

struct IniSection {
    QString name;
    QStringList lines; // "key=value" with both sides trimmed, or a line kept as it was
};

class IniDocument {
public:
    static IniDocument parse(const QString &text);
    static IniDocument parse(const QByteArray &fileBytes)
    {
        return parse(decodeMarkedText(fileBytes));
    }

    // UTF-16LE with FF FE, CR LF line ends, one empty line after each section.
    QByteArray toUtf16LeBytes() const;

    const QList<IniSection> &sections() const { return m_sections; }

    // Names are matched without regard to letter case.
    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key) const;
    // A key that exists keeps its place; a new one goes to the end of its section.
    void setValue(const QString &section, const QString &key, const QString &value);
    // Removes every line of the key, so that none of its duplicates shows up in its place.
    void removeKey(const QString &section, const QString &key);

    static QString keyOf(const QString &line);   // text before the first "=", or empty without one
    static QString valueOf(const QString &line); // text after the first "="

private:
    const IniSection *findSection(const QString &name) const;
    IniSection *findSection(const QString &name);
    static qsizetype findLine(const IniSection &section, const QString &key);

    QList<IniSection> m_sections;
};
