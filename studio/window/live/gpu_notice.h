#pragma once
// What the window says while the graphics card is brought back: the renderer's health ("render"
// of its statistics: "state" "recovering" with "attempt" of "of", "recovered", "ended", each with
// "reason") as the banner's two lines; any other state hides the banner.

#include <QJsonObject>
#include <QString>

namespace tandra::gpunotice {

struct Lines {
    QString title{};
    QString detail{};
};

// The same report twice in a row is one notice: its key.
QString key(const QJsonObject& render);
// Empty lines: hide the banner. `now` is the local time for "recovered" ("h:mm AP").
Lines lines(const QJsonObject& render, const QString& now);

}  // namespace tandra::gpunotice
