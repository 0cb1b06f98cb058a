// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The theme document and the typed access to the attributes of its spectrum
// element. Names match without regard to case; defaults are elided while the
// designer edits the document.
#include "foundation/AtomicFile.h"

#include <QString>

#include <pugixml.hpp>

// Set while the designer window is shown: reads then drop attributes that
// only repeat their default, and writes of a default remove the attribute.
extern bool DesignerOpen;

enum class ThemeParseResult { Ok, Unreadable, NoRoot, NoSpectrum };

class ThemeDocument {
public:
    // Replaces the content with the file's; the spectrum element is set only
    // when the result is Ok.
    ThemeParseResult Load(const QString &path);
    ThemeParseResult LoadFromBytes(const QByteArray &bytes);
    // One element per line, one tab per level, in the encoding the file was read in.
    QByteArray Serialize() const;
    // Written whole or not at all.
    FileWriteResult Save(const QString &path) const;

    pugi::xml_node SpectrumElement() const { return m_spectrum; }
    pugi::xml_document &Document() { return m_document; }

private:
    pugi::xml_document m_document;
    pugi::xml_node m_spectrum;
    pugi::xml_encoding m_encoding = pugi::encoding_utf8;
};

pugi::xml_attribute FindAttr(pugi::xml_node element, const char *name);
pugi::xml_node FindChildElement(pugi::xml_node parent, const char *name);

QString ReadAttrString(pugi::xml_node element, const char *name, const QString &defaultValue);
int ReadAttrInteger(pugi::xml_node element, const char *name, int defaultValue);
bool ReadAttrBool(pugi::xml_node element, const char *name, bool defaultValue);
double ReadAttrFloat(pugi::xml_node element, const char *name, double defaultValue);

void WriteAttrString(pugi::xml_node element, const char *name, const QString &value,
                     const QString &defaultValue);
void WriteAttrInteger(pugi::xml_node element, const char *name, int value, int defaultValue);
void WriteAttrBool(pugi::xml_node element, const char *name, bool value, bool defaultValue);
void WriteAttrFloat(pugi::xml_node element, const char *name, double value, double defaultValue);

// Value syntax of theme files.
bool ParseThemeInteger(QStringView text, int *value);
bool ParseThemeBool(QStringView text, bool *value);
bool ParseThemeFloat(QStringView text, double *value);
QString FormatThemeFloat(double value);

// The file a path attribute names: relative to the theme folder ("\" counts as
// a separator, since themes are made on Windows too), or absolute as written.
QString ResolveThemePath(const QString &themeFolder, const QString &text);
