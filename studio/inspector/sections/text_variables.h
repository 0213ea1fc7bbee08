#pragma once
// The variables a text may hold ("{date}", "{time:24h}", "{title}"), as the words' menu offers
// them, and the words with their variables filled in by the core now.

#include <QList>
#include <QString>

namespace tandra::text_variables {

struct Item {
    QString label;
    QString token;
};

// The words with their variables filled in now; empty when the core answers nothing.
QString expand(const QString& text);
// The menu's date forms, its time forms and the stream's own variables, in the menu's order.
QList<Item> dateItems();
QList<Item> timeItems();
QList<Item> streamItems();
// A menu entry's text: the label, and the value it shows now with every "&" doubled.
QString itemText(const QString& label, const QString& preview);

}  // namespace tandra::text_variables
