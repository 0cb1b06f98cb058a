// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeXml.h"

#include "foundation/AtomicFile.h"

#include <QDir>
#include <QFile>

#include <charconv>
#include <cmath>
#include <cstring>
#include <strings.h>

// Parses theme documents with pugixml, gives typed access to their attributes and writes the
// document back in the encoding it was read in. ThemeDocument::load() reads the file and passes
// its bytes to loadFromBytes(), which finds the spectrum element; serialize() later relies on the
// encoding noted there. The attribute readers fall back to a default when a text is missing or
// does not parse, and the writers skip values equal to the default. This flag is shared by both:
// while it is set, even a read can change the document, by removing an attribute that holds its
// default.
bool DesignerOpen = false;

namespace {

// Longest path the file system takes; a longer combination names nothing.
constexpr qsizetype MaxPathLength = 4096;

bool sameName(const char *a, const char *b)
{
    return strcasecmp(a, b) == 0;
}

// The parser takes Latin-1 from a declaration that names it, unless a mark
// says otherwise.
bool declaresLatin1(const pugi::xml_document &document)
{
    // The first declaration decides. One without an encoding attribute yields an empty name, which
    // matches neither spelling.
    for (pugi::xml_node node : document.children()) {
        if (node.type() == pugi::node_declaration) {
            const char *encoding = node.attribute("encoding").value();
            return sameName(encoding, "iso-8859-1") || sameName(encoding, "latin1");
        }
    }
    return false;
}

class ByteWriter : public pugi::xml_writer {
public:
    QByteArray bytes;
    // The serializer may deliver the document in several pieces, so each is appended to the ones
    // before.
    void write(const void *data, size_t size) override
    {
        bytes.append(static_cast<const char *>(data), qsizetype(size));
    }
};

QString attrText(pugi::xml_node element, const char *name)
{
    // A missing attribute and an empty one both give an empty string, so the readers treat them
    // alike.
    return QString::fromUtf8(findAttr(element, name).value());
}

// Every attribute of the name: a later duplicate must not show up in the
// place of the one that was dropped.
void removeAttr(pugi::xml_node element, const char *name)
{
    for (pugi::xml_attribute attr = element.first_attribute(); attr;) {
        // Fetched before the removal, which destroys the attribute and with it the link to the
        // next one.
        const pugi::xml_attribute next = attr.next_attribute();
        if (sameName(attr.name(), name))
            element.remove_attribute(attr);
        attr = next;
    }
}

void setAttr(pugi::xml_node element, const char *name, const QString &text)
{
    // An existing attribute keeps the spelling of its name, since the match ignores case and only
    // the value is replaced.
    pugi::xml_attribute attr = findAttr(element, name);
    if (!attr)
        attr = element.append_attribute(name); // new ones go last, existing keep their place
    attr.set_value(text.toUtf8().constData());
}

// Shared by the typed readers: the parsed value or the default, and while
// the designer edits, an attribute that equals its default is dropped.
template<typename T, typename Parse>
T readTyped(pugi::xml_node element, const char *name, T defaultValue, Parse parse)
{
    T value = defaultValue;
    // Empty text fails the integer, bool and float parsers alike, so an absent attribute takes
    // this path: with a default of 30, both "" and "abc" give 30.
    if (!parse(QStringView(attrText(element, name)), &value))
        value = defaultValue;
    // Compares values, not text: "030" with a default of 30 is removed, and so is text that did
    // not parse, because its value is the default by now.
    if (DesignerOpen && value == defaultValue)
        removeAttr(element, name);
    return value;
}

template<typename T>
void writeTyped(pugi::xml_node element, const char *name, T value, T defaultValue,
                const QString &text)
{
    if (value != defaultValue)
        setAttr(element, name, text);
    else if (DesignerOpen)
        removeAttr(element, name);
}

} // namespace

pugi::xml_attribute findAttr(pugi::xml_node element, const char *name)
{
    // With duplicates, the first in document order is the one read and written.
    for (pugi::xml_attribute attr : element.attributes())
        if (sameName(attr.name(), name))
            return attr;
    return {};
}

pugi::xml_node findChildElement(pugi::xml_node parent, const char *name)
{
    // Looks at direct children only, and the type test passes over text and declarations.
    for (pugi::xml_node child : parent.children())
        if (child.type() == pugi::node_element && sameName(child.name(), name))
            return child;
    return {};
}

ThemeParseResult ThemeDocument::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // The previous theme is cleared too, so a failed load leaves no old document behind to be
        // read or saved.
        m_document.reset();
        m_spectrum = {};
        return ThemeParseResult::Unreadable;
    }
    return loadFromBytes(file.readAll());
}

ThemeParseResult ThemeDocument::loadFromBytes(const QByteArray &bytes)
{
    // Emptied before the parse, which frees the tree this handle points into.
    m_spectrum = {};
    // Comments are not asked for, so they are dropped; the declaration is kept.
    const unsigned options = pugi::parse_default | pugi::parse_declaration;
    const pugi::xml_parse_result parsed = m_document.load_buffer(
        bytes.constData(), size_t(bytes.size()), options, pugi::encoding_auto);
    // The encoding the parser took, so that a save writes what the next load reads the same way.
    m_encoding = parsed.encoding;
    // Must come before the general failure test: this status also counts as a failure there and
    // would be reported as Unreadable.
    if (parsed.status == pugi::status_no_document_element)
        return ThemeParseResult::NoRoot; // well-formed, just empty
    if (!parsed) {
        // The parser keeps what it read up to the error; the reset drops that partial tree.
        m_document.reset();
        return ThemeParseResult::Unreadable;
    }
    const pugi::xml_node root = m_document.document_element();
    if (!root)
        return ThemeParseResult::NoRoot;
    m_spectrum = findChildElement(root, "spectrum");
    return m_spectrum ? ThemeParseResult::Ok : ThemeParseResult::NoSpectrum;
}

QByteArray ThemeDocument::serialize() const
{
    ByteWriter writer;
    unsigned flags = pugi::format_indent;
    // Wide text needs its mark to be read back, and so does UTF-8 that was
    // read in spite of a declaration naming Latin-1 (after a mark, say).
    if (m_encoding == pugi::encoding_utf16_le || m_encoding == pugi::encoding_utf16_be
        || m_encoding == pugi::encoding_utf32_le || m_encoding == pugi::encoding_utf32_be
        || (m_encoding == pugi::encoding_utf8 && declaresLatin1(m_document)))
        flags |= pugi::format_write_bom;
    m_document.save(writer, "\t", flags, m_encoding);
    return writer.bytes;
}

FileWriteResult ThemeDocument::save(const QString &path) const
{
    return writeFileAtomically(path, serialize());
}

bool parseThemeInteger(QStringView text, int *value)
{
    bool ok = false;
    // Text outside the range of int fails instead of wrapping: "3000000000" returns false and
    // leaves the caller's value alone.
    const int parsed = text.toInt(&ok, 10);
    if (ok)
        *value = parsed;
    return ok;
}

bool parseThemeBool(QStringView text, bool *value)
{
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    // Any other text must be a whole number: "2" is true, "0" is false, and "yes" fails with the
    // value untouched.
    int number = 0;
    if (!parseThemeInteger(text, &number))
        return false;
    *value = number != 0;
    return true;
}

bool parseThemeFloat(QStringView text, double *value)
{
    QByteArray ascii = text.toLatin1();
    // from_chars does not accept a leading plus sign, so one is removed: "+1.5" parses as 1.5.
    if (ascii.startsWith('+'))
        ascii.remove(0, 1);
    double parsed = 0;
    const char *end = ascii.constData() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.constData(), end, parsed);
    // The whole text must be used up, so "1,5" fails at the comma whatever the locale. from_chars
    // also accepts "inf" and "nan", which the finite test turns away.
    if (ascii.isEmpty() || error != std::errc() || stop != end || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

QString formatThemeFloat(double value)
{
    // Six significant digits: 0.1234567 becomes "0.123457" and 1234567 becomes "1.23457e+06", a
    // form parseThemeFloat reads back.
    return QString::number(value, 'g', 6);
}

QString readAttrString(pugi::xml_node element, const char *name, const QString &defaultValue)
{
    const QString text = attrText(element, name);
    // An attribute that is present but empty reads as the default, so an empty string cannot
    // override a default that is not empty.
    QString value = text.isEmpty() ? defaultValue : text;
    if (DesignerOpen && value == defaultValue)
        removeAttr(element, name);
    return value;
}

int readAttrInteger(pugi::xml_node element, const char *name, int defaultValue)
{
    return readTyped(element, name, defaultValue, parseThemeInteger);
}

bool readAttrBool(pugi::xml_node element, const char *name, bool defaultValue)
{
    return readTyped(element, name, defaultValue, parseThemeBool);
}

double readAttrFloat(pugi::xml_node element, const char *name, double defaultValue)
{
    return readTyped(element, name, defaultValue, parseThemeFloat);
}

void writeAttrString(pugi::xml_node element, const char *name, const QString &value,
                     const QString &defaultValue)
{
    writeTyped(element, name, value, defaultValue, value);
}

void writeAttrInteger(pugi::xml_node element, const char *name, int value, int defaultValue)
{
    writeTyped(element, name, value, defaultValue, QString::number(value));
}

void writeAttrBool(pugi::xml_node element, const char *name, bool value, bool defaultValue)
{
    writeTyped(element, name, value, defaultValue,
               value ? QStringLiteral("true") : QStringLiteral("false"));
}

void writeAttrFloat(pugi::xml_node element, const char *name, double value, double defaultValue)
{
    // The default test uses the full value, the text its rounded form: 0.30000001 against a
    // default of 0.3 is written, as "0.3".
    writeTyped(element, name, value, defaultValue, formatThemeFloat(value));
}

QString resolveThemePath(const QString &themeFolder, const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Drive paths, URLs and absolute paths are returned trimmed but otherwise unchanged,
    // backslashes included; so is everything when there is no theme folder to start from.
    if (trimmed.contains(QLatin1String(":\\")) || trimmed.contains(QLatin1String("://"))
        || trimmed.startsWith(QLatin1Char('/')) || themeFolder.trimmed().isEmpty())
        return trimmed;
    QString relative = trimmed;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // cleanPath merges doubled slashes, so the folder may end in one or not, and it resolves dot
    // segments: "/t/A/" with "..\B\x.png" gives "/t/B/x.png".
    const QString combined = QDir::cleanPath(themeFolder + QLatin1Char('/') + relative);
    return combined.size() > MaxPathLength ? QString() : combined;
}
