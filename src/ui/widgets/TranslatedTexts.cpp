// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/TranslatedTexts.h"

#include "foundation/Translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Keeps the translation key of a text on the control that shows it, as a dynamic property or as
// item data, so that the text can be made again at any time. The setters store the key and show
// the translation at once; retranslateChildren later walks a window and repeats the translation
// from the stored keys. Controls without a key are passed over, so translated and plain texts can
// share a window.
const char *const TextKey = "sonalumeTextKey";
const char *const TextSuffix = "sonalumeTextSuffix";
const char *const TabKey = "sonalumeTabKey";
// Item data role for a list item's key; Qt::UserRole stays free for the lists' own data.
constexpr int ItemKeyRole = Qt::UserRole + 40;

// A widget without a key keeps its text. One with a key that is no label, button or group box is
// left unchanged as well.
void applyText(QWidget *widget)
{
    const QVariant key = widget->property(TextKey);
    if (!key.isValid())
        return;
    const QString text = translate(key.toString()) + widget->property(TextSuffix).toString();
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        group->setTitle(text);
}

void applyItems(QComboBox *list)
{
    for (int i = 0; i < list->count(); ++i) {
        // Items added without a key, such as names that are not translated, give an invalid value
        // and keep their text. Setting the text in place leaves the selection and the item's other
        // data alone.
        const QVariant key = list->itemData(i, ItemKeyRole);
        if (key.isValid())
            list->setItemText(i, translate(key.toString()));
    }
}

// The key sits on the page and not on a tab index, so it stays right when tabs are moved or
// removed.
void applyTabs(QTabWidget *tabs)
{
    for (int i = 0; i < tabs->count(); ++i) {
        const QVariant key = tabs->widget(i)->property(TabKey);
        if (key.isValid())
            tabs->setTabText(i, translate(key.toString()));
    }
}

} // namespace

void setTranslatedText(QWidget *widget, const QString &key, const QString &suffix)
{
    // Both properties must be stored before applyText, which reads them back from the widget.
    widget->setProperty(TextKey, key);
    widget->setProperty(TextSuffix, suffix);
    applyText(widget);
}

void addTranslatedItem(QComboBox *list, const QString &key)
{
    list->addItem(translate(key));
    // addItem appends, so the new item is the last one.
    list->setItemData(list->count() - 1, key, ItemKeyRole);
}

void addTranslatedTab(QTabWidget *tabs, QWidget *page, const QString &key)
{
    page->setProperty(TabKey, key);
    tabs->addTab(page, translate(key));
}

void retranslateChildren(QWidget *root)
{
    // The search goes through all levels below root but leaves out root itself. Lists and tab
    // widgets need the second step because their texts belong to items and pages.
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        applyText(widget);
        if (auto *list = qobject_cast<QComboBox *>(widget))
            applyItems(list);
        else if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            applyTabs(tabs);
    }
}
