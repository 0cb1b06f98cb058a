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
    ThemeParseResult load(const QString &path);
    ThemeParseResult loadFromBytes(const QByteArray &bytes);
    // One element per line, one tab per level, in the encoding the file was read in.
    QByteArray serialize() const;
    // Written whole or not at all.
    FileWriteResult save(const QString &path) const;

    pugi::xml_node spectrumElement() const { return m_spectrum; }
    pugi::xml_document &document() { return m_document; }

private:
    pugi::xml_document m_document;
    pugi::xml_node m_spectrum;
    pugi::xml_encoding m_encoding = pugi::encoding_utf8;
};

pugi::xml_attribute findAttr(pugi::xml_node element, const char *name);
pugi::xml_node findChildElement(pugi::xml_node parent, const char *name);

QString readAttrString(pugi::xml_node element, const char *name, const QString &defaultValue);
int readAttrInteger(pugi::xml_node element, const char *name, int defaultValue);
bool readAttrBool(pugi::xml_node element, const char *name, bool defaultValue);
double readAttrFloat(pugi::xml_node element, const char *name, double defaultValue);

void writeAttrString(pugi::xml_node element, const char *name, const QString &value,
                     const QString &defaultValue);
void writeAttrInteger(pugi::xml_node element, const char *name, int value, int defaultValue);
void writeAttrBool(pugi::xml_node element, const char *name, bool value, bool defaultValue);
void writeAttrFloat(pugi::xml_node element, const char *name, double value, double defaultValue);

// Value syntax of theme files.
bool parseThemeInteger(QStringView text, int *value);
bool parseThemeBool(QStringView text, bool *value);
bool parseThemeFloat(QStringView text, double *value);
QString formatThemeFloat(double value);

// The file a path attribute names: relative to the theme folder ("\" counts as
// a separator, since themes are made on Windows too), or absolute as written.
QString resolveThemePath(const QString &themeFolder, const QString &text);
