// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/themes/ThemeAttributes.h"

#include "core/themes/ThemeXml.h"

#include <QtGlobal>

int ReadThemeInteger(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.Attr().type == ThemeValue::Integer);
    return ReadAttrInteger(element, field.Name(), field.IntegerDefault());
}

bool ReadThemeBool(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.Attr().type == ThemeValue::Bool);
    return ReadAttrBool(element, field.Name(), field.BoolDefault());
}

double ReadThemeFloat(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.Attr().type == ThemeValue::Float);
    return ReadAttrFloat(element, field.Name(), field.FloatDefault());
}

QString ReadThemeText(pugi::xml_node element, const ThemeField &field)
{
    Q_ASSERT(field.Attr().type == ThemeValue::Text);
    return ReadAttrString(element, field.Name(), field.TextDefault());
}

void WriteThemeInteger(pugi::xml_node element, const ThemeField &field, int value)
{
    Q_ASSERT(field.Attr().type == ThemeValue::Integer);
    if (field.Attr().write == ThemeWrite::Always)
        // An empty default matches no number: the attribute is never removed.
        WriteAttrString(element, field.Name(), QString::number(value), QString());
    else
        WriteAttrInteger(element, field.Name(), value, field.IntegerDefault());
}

void WriteThemeBool(pugi::xml_node element, const ThemeField &field, bool value)
{
    Q_ASSERT(field.Attr().type == ThemeValue::Bool
             && field.Attr().write == ThemeWrite::UnlessDefault);
    WriteAttrBool(element, field.Name(), value, field.BoolDefault());
}

void WriteThemeFloat(pugi::xml_node element, const ThemeField &field, double value)
{
    Q_ASSERT(
        (field.Attr().type == ThemeValue::Float && field.Attr().write == ThemeWrite::UnlessDefault)
        || field.Attr().write == ThemeWrite::Decimal);
    WriteAttrFloat(element, field.Name(), value, field.FloatDefault());
}

void WriteThemeText(pugi::xml_node element, const ThemeField &field, const QString &value)
{
    Q_ASSERT(field.Attr().type == ThemeValue::Text
             && field.Attr().write == ThemeWrite::UnlessDefault);
    WriteAttrString(element, field.Name(), value, field.TextDefault());
}
