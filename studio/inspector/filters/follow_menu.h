#pragma once
// What an ambient filter follows: the followed ids stored on it, the text of its "Follows" button
// and the checkable menu of sources and scenes it can follow.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QMenu;

namespace tandra {

class CoreClient;

namespace follow {

// One menu line: a checkable source or scene, a heading, or the disabled "nothing" line.
struct Entry {
    enum class Kind { Node, Heading, Nothing };
    Kind kind = Kind::Node;
    QString id{};
    QString text{};
    bool checked = false;
};

// The record's "follow" text split at commas: trimmed, empty and repeated ids dropped.
QStringList ids(const QJsonObject& record);
QString summary(const QJsonObject& collection, const QStringList& ids, const QString& placeholder);
// Sources with a picture (the edited one left out) by name, followed ids the collection lost,
// then the scenes by name.
QList<Entry> entries(const QJsonObject& collection, const QString& editedId,
                     const QStringList& followed);
void fillMenu(QMenu* menu, const CoreClient& client, const QString& editedId,
              std::function<QStringList()> get, std::function<void(const QStringList&)> set);

}  // namespace follow
}  // namespace tandra
