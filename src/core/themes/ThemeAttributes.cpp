// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeAttributes.h"

#include "core/themes/ThemeXml.h"

#include <QtGlobal>

// The assertions in these functions catch a field used with the wrong type, but only in builds
// that keep them; elsewhere the stored default is simply converted.
int readThemeInteger(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.attr().type == ThemeValue::Integer);
    return readAttrInteger(element, field.name(), field.integerDefault());
}

bool readThemeBool(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.attr().type == ThemeValue::Bool);
    return readAttrBool(element, field.name(), field.boolDefault());
}

double readThemeFloat(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.attr().type == ThemeValue::Float);
    return readAttrFloat(element, field.name(), field.floatDefault());
}

// For a pen colour the default is the pen's own colour, which ThemeField filled in when it was
// built.
QString readThemeText(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.attr().type == ThemeValue::Text);
    return readAttrString(element, field.name(), field.textDefault());
}

void writeThemeInteger(pugi::xml_node element, const ThemeField &field, int value)
{
    Q_ASSERT(field.attr().type == ThemeValue::Integer);
    // Pattern and gradient settings use this rule, so a pattern style of 0 is still written
    // although 0 is its default.
    if (field.attr().write == ThemeWrite::Always)
        // An empty default matches no number: the attribute is never removed.
        writeAttrString(element, field.name(), QString::number(value), QString());
    else
        writeAttrInteger(element, field.name(), value, field.integerDefault());
}

void writeThemeBool(pugi::xml_node element, const ThemeField &field, bool value)
{
    // Flags have no branch for the other write rules, so giving one the rule Always needs a change
    // here first.
    Q_ASSERT(field.attr().type == ThemeValue::Bool
             && field.attr().write == ThemeWrite::UnlessDefault);
    writeAttrBool(element, field.name(), value, field.boolDefault());
}

void writeThemeFloat(pugi::xml_node element, const ThemeField &field, double value)
{
    // The second case admits an attribute typed Integer: lineSize is read through readThemeInteger
    // but written here, with its default of 10 compared as a floating-point number.
    Q_ASSERT(
        (field.attr().type == ThemeValue::Float && field.attr().write == ThemeWrite::UnlessDefault)
        || field.attr().write == ThemeWrite::Decimal);
    writeAttrFloat(element, field.name(), value, field.floatDefault());
}

void writeThemeText(pugi::xml_node element, const ThemeField &field, const QString &value)
{
    // As for flags, only the default rule is supported. The comparison is with the resolved
    // default, so for blockPen.color it is "0,255,0,255".
    Q_ASSERT(field.attr().type == ThemeValue::Text
             && field.attr().write == ThemeWrite::UnlessDefault);
    writeAttrString(element, field.name(), value, field.textDefault());
}
