// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/TranslatedTexts.h"

#include "foundation/Translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

const char *const TextKey = "sonalumeTextKey";
const char *const TextSuffix = "sonalumeTextSuffix";
const char *const TabKey = "sonalumeTabKey";
// Item data role for a list item's key; Qt::UserRole stays free for the lists' own data.
constexpr int ItemKeyRole = Qt::UserRole + 40;

void ApplyText(QWidget *widget)
{
    const QVariant key = widget->property(TextKey);
    if (!key.isValid())
        return;
    const QString text = Translate(key.toString()) + widget->property(TextSuffix).toString();
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
}

void ApplyItems(QComboBox *list)
{
    for (int i = 0; i < list->count(); ++i) {
        const QVariant key = list->itemData(i, ItemKeyRole);
        if (key.isValid())
            list->setItemText(i, Translate(key.toString()));
    }
}

void ApplyTabs(QTabWidget *tabs)
{
    for (int i = 0; i < tabs->count(); ++i) {
        const QVariant key = tabs->widget(i)->property(TabKey);
        if (key.isValid())
            tabs->setTabText(i, Translate(key.toString()));
    }
}

} // namespace

void SetTranslatedText(QWidget *widget, const QString &key, const QString &suffix)
{
    widget->setProperty(TextKey, key);
    widget->setProperty(TextSuffix, suffix);
    ApplyText(widget);
}

void AddTranslatedItem(QComboBox *list, const QString &key)
{
    list->addItem(Translate(key));
    list->setItemData(list->count() - 1, key, ItemKeyRole);
}

void AddTranslatedTab(QTabWidget *tabs, QWidget *page, const QString &key)
{
    page->setProperty(TabKey, key);
    tabs->addTab(page, Translate(key));
}

void RetranslateChildren(QWidget *root)
{
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        ApplyText(widget);
        if (auto *list = qobject_cast<QComboBox *>(widget))
            ApplyItems(list);
        else if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            ApplyTabs(tabs);
    }
}
