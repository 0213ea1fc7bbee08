#pragma once
// The settings a stinger transition carries beyond its type, read from and written back into
// the transition object the collection keeps. Keys the record does not know are left as they
// were, so a newer collection's stinger survives an edit here.

#include <QJsonObject>
#include <QString>

namespace tandra {

struct StingerSettings {
    QString path;
    QString name;
    bool unitFrames = false;  // the transition point counts video frames, else milliseconds
    int at = 500;
    bool hideSwitch = true;  // the scene on air stays until the transition point
    bool hasMatte = false;
    QString matteKind = QStringLiteral("side_by_side");
    QString mattePath;
    bool matteInvert = false;
    bool crossfade = false;  // the scenes' sound crossfades, else fades out then in
    bool monitor = false;    // also heard on the monitoring output
};

StingerSettings readStingerSettings(const QJsonObject& transition);
void writeStingerSettings(const StingerSettings& settings, QJsonObject& transition);
// Empty when the stinger can be saved, else the first part it lacks: "name", "video" or "matte".
QString stingerProblem(const StingerSettings& settings);

}  // namespace tandra
