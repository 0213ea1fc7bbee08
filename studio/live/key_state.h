#pragma once
// What the core knows of each destination's stream key before going live (none stored, a saved
// one no longer stored, refused last time, the last stream's key on a platform that gives one per stream, the same server and
// key as another destination) and how the Go live window words it.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace tandra {

struct KeyCheck {
    bool attention = false;
    bool missing = false;
    // The short reasons joined by " · ", or "ready".
    QString label{};
    // The long explanations joined by spaces.
    QString help{};
};

KeyCheck describeKeyState(const QJsonObject& state, const QString& name);

// One key state per record, in order, from the core's credential store, each record asking with
// whether its saved destination saved a key; empty when the core answers nothing (every
// destination then reads as ready).
QJsonArray checkStreamKeys(const QJsonArray& records);
// Some record's key needs the user's attention.
bool streamKeysNeedAttention(const QJsonArray& records);

}  // namespace tandra
