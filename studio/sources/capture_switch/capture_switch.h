#pragma once
// What a capture layer's "Capture" menu lists and what choosing a row sends: the rows made from
// a capture's target list, the words for a display's position, the commands that switch a
// display, window or game capture (shared with the inspector's list), and the one handler that
// opens the inspector's full list.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace tandra::capture {

struct MenuEntry {
    enum Kind { Heading = 0, Target = 1, Notice = 2, ChooseAgain = 3, PickAnother = 4 };
    int kind = Target;
    QString text{};
    QString detail{};
    QString value{};
    bool current = false;
    friend bool operator==(const MenuEntry&, const MenuEntry&) = default;
};

struct Change {
    QString label;
    QJsonArray commands;
};

QList<MenuEntry> menuEntries(const QJsonObject& targetList);
QString positionLabel(const QString& position);
QJsonObject setPropertyCommand(const QString& node, const QString& key, const QJsonObject& value);
Change switchCommands(const QJsonObject& source, const QString& value);

// Replaces the handler; it is called only while its owner lives.
void setPickAnotherHandler(QObject* owner, std::function<void(const QString& layerId)> handler);
bool hasPickAnotherHandler();
void pickAnother(const QString& layerId);

}  // namespace tandra::capture
