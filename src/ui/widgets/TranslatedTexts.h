// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Controls that remember the English key of their text, so that a window
// left open puts every text into a newly chosen language without being
// rebuilt (and without losing what the user has set in it).
#include <QString>

class QComboBox;
class QTabWidget;
class QWidget;

// A label's, button's or group box's text: the key translated, then suffix.
void setTranslatedText(QWidget *widget, const QString &key, const QString &suffix = QString());
void addTranslatedItem(QComboBox *list, const QString &key);
void addTranslatedTab(QTabWidget *tabs, QWidget *page, const QString &key);
// Every remembered text under root, in the language now in force.
void retranslateChildren(QWidget *root);

template<typename Widget>
Widget *withTranslatedText(Widget *widget, const char *key)
{
    setTranslatedText(widget, QString::fromUtf8(key));
    return widget;
}
