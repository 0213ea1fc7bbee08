#pragma once
// What ending a stream can choose from: one row per destination that is sending, made from the
// live status and the switched-on destination keys, and the decision a choice of rows gives.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

namespace tandra::endplan {

struct Row {
    QString key{};
    QString label{};
    // "@name" for the service; a platform's catalog name when it differs from the label (a server
    // of the user's own: its host); a WHIP server's host, or "Custom server".
    QString detail{};
    // The platform a raid would go out on; empty when none.
    QString raidPlatform{};
    bool vertical = false;
};

struct Decision {
    bool all = true;
    QStringList keys{};
    QStringList raidPlatforms{};
};

// The rows of the destinations the status shows sending (not refused, stopped or stopping), in
// the status's order, each matched to its key (a switched-on one first, else any saved one).
QList<Row> rows(const QJsonObject& status, const QString& accountName);
// The sending rows' raid platforms, once each, for the platforms that can raid.
QStringList raidPlatforms(const QList<Row>& rows, const QStringList& canRaid);
// The rows' platforms the core's raid control can raid on, in its providers' order (asked only
// when a row has a platform that raids).
QStringList raidCapable(const QList<Row>& rows);
// All when every row is ticked (or fewer than two rows), else the ticked keys with the raid
// platforms only the ticked rows use.
Decision decide(const QList<Row>& rows, const QStringList& ticked, const QStringList& canRaid);

}  // namespace tandra::endplan
