#pragma once
// The dialog that asks a web panel's address (and, when adding, its name): the address is
// checked as a panel keeps it, and one it refuses keeps the dialog open with a line saying what
// an address looks like.

#include <QString>

class QWidget;

namespace tandra {

// The dock page of a chat overlay service, as an example of an address.
QString webPanelExampleAddress();

// True when confirmed; then *address holds the normalised address and *name the trimmed name.
bool webPanelDialog(QWidget* parent, const QString& title, const QString& intro,
                    const QString& confirm, QString* name, QString* address, bool askName);

}  // namespace tandra
