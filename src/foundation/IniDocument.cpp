// SPDX-License-Identifier: GPL-3.0-or-later
#include "foundation/IniDocument.h"

#include <QStringDecoder>

namespace {

// Turns the bytes of an INI file into ordered sections and lines, and back into UTF-16LE. Decoding
// picks the encoding by the byte-order mark, parse() splits the text and trims each part, and
// lookups then scan the sections and their lines from the top, so the first match counts. Lines
// stay whole strings, "key=value", and are split at the first "=" whenever a key or value is
// needed. Comments and empty lines are dropped in parsing, so they do not return when the document
// is written.
QString decodeUtf16(const QByteArray &bytes, qsizetype from, bool bigEndian)
{
    QString text;
    const qsizetype units = (bytes.size() - from) / 2; // an odd last byte is dropped
    text.reserve(units);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData()) + from;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = data[2 * i], b = data[2 * i + 1];
        text.append(QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a)));
    }
    return text;
}

// Both sides are compared as unsigned char: where char is signed, the byte 0xFF would read as -1
// and never equal the mark's 255.
bool startsWith(const QByteArray &bytes, std::initializer_list<unsigned char> mark)
{
    if (bytes.size() < qsizetype(mark.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : mark)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line without "=" matches no key, so setValue() and removeKey() leave such lines alone.
bool isLineOf(const QString &line, const QString &key)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq >= 0 && QStringView(line).left(eq).compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

QString decodeMarkedText(const QByteArray &bytes)
{
    QString text;
    if (startsWith(bytes, {0xFF, 0xFE}))
        text = decodeUtf16(bytes, 2, false);
    else if (startsWith(bytes, {0xFE, 0xFF}))
        text = decodeUtf16(bytes, 2, true);
    else if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    else
        text = QString::fromUtf8(bytes);
    // The cut comes after decoding because UTF-16 text has zero bytes inside ordinary letters: "A"
    // is 41 00 in little-endian order.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// Unlike QString::trimmed(), this keeps blanks above 0x20, such as the no-break space. Text made
// only of blanks gives an empty string, as begin runs up to end.
QString trimControlAndBlanks(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

IniDocument IniDocument::parse(const QString &text)
{
    IniDocument doc;
    IniSection *current = nullptr;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // The extra round at i == n acts as a line break, so a last line without one is still taken.
    for (qsizetype i = 0; i <= n; ++i) {
        const char16_t c = i < n ? text.at(i).unicode() : u'\n';
        if (c != u'\r' && c != u'\n' && c != u'\u2028')
            continue;
        const QString line = trimControlAndBlanks(text.mid(start, i - start));
        // CR LF counts as one break. In "a\r\nb" the CR is at 1, i moves to 2, and the next line
        // starts at 3.
        if (c == u'\r' && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;

        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))
            && line.size() >= 2) {
            // A repeated header adds a second section of the same name; lookups stop at the first
            // one.
            doc.m_sections.append({trimControlAndBlanks(line.mid(1, line.size() - 2)), {}});
            // append() may move the list's elements, so the pointer is taken anew after each one.
            current = &doc.m_sections.last();
            continue;
        }
        if (!current)
            continue; // lines before the first section have no home
        // Only the first "=" splits: "a = b=c" is kept as "a=b=c", with the value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            current->lines.append(line);
        else
            current->lines.append(trimControlAndBlanks(line.left(eq)) + QLatin1Char('=')
                                  + trimControlAndBlanks(line.mid(eq + 1)));
    }
    return doc;
}

QByteArray IniDocument::toUtf16LeBytes() const
{
    QString text;
    for (const IniSection &section : m_sections) {
        text += QLatin1Char('[') + section.name + QStringLiteral("]\r\n");
        for (const QString &line : section.lines)
            text += line + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    // The length is given because the two mark bytes are data, not text to be measured.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.reserve(2 + text.size() * 2);
    // Low byte first: U+20AC is written as AC 20. Surrogate pairs go out as their two units, one
    // after the other.
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString IniDocument::keyOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.left(eq);
}

QString IniDocument::valueOf(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : line.mid(eq + 1);
}

const IniSection *IniDocument::findSection(const QString &name) const
{
    for (const IniSection &section : m_sections)
        if (sameName(section.name, name))
            return &section;
    return nullptr;
}

IniSection *IniDocument::findSection(const QString &name)
{
    // as_const selects the const overload; without it this function would call itself forever.
    // Casting const away is allowed since this document is not const.
    return const_cast<IniSection *>(std::as_const(*this).findSection(name));
}

qsizetype IniDocument::findLine(const IniSection &section, const QString &key)
{
    for (qsizetype i = 0; i < section.lines.size(); ++i)
        if (isLineOf(section.lines.at(i), key))
            return i;
    return -1;
}

// Tells a missing key from one stored as "key=", for both of which value() returns an empty
// string.
bool IniDocument::contains(const QString &section, const QString &key) const
{
    const IniSection *s = findSection(section);
    return s && findLine(*s, key) >= 0;
}

QString IniDocument::value(const QString &section, const QString &key) const
{
    const IniSection *s = findSection(section);
    if (!s)
        return {};
    const qsizetype i = findLine(*s, key);
    return i < 0 ? QString() : valueOf(s->lines.at(i));
}

void IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    IniSection *s = findSection(section);
    if (!s) {
        m_sections.append({section, {}});
        s = &m_sections.last();
    }
    // The whole line is replaced, so the key takes the caller's spelling even where the file had
    // other letter case.
    const QString line = key + QLatin1Char('=') + value;
    const qsizetype i = findLine(*s, key);
    if (i < 0)
        s->lines.append(line);
    else
        s->lines[i] = line;
}

void IniDocument::removeKey(const QString &section, const QString &key)
{
    IniSection *s = findSection(section);
    if (!s)
        return;
    s->lines.removeIf([&](const QString &line) { return isLineOf(line, key); });
}
