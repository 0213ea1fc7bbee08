#pragma once
// A small window that stands for one long job (a log upload) while the job runs on a thread of
// its own: the caller's title and text over a busy bar and Cancel. The caller learns exactly once
// how it ended; one window at most per key.

#include <QJsonObject>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace tandra::uploadprogress {

enum class Outcome : int {
    Finished = 0,   // the job returned; its object is passed on
    TimedOut = 1,   // the time-out passed first; an empty object
    Cancelled = 2,  // the window was rejected or destroyed first; an empty object
};

using Job = std::function<QJsonObject()>;
using Done = std::function<void(Outcome, const QJsonObject&)>;

// Opens the window and starts `job` on a new thread (it must touch no widget); `done` is called
// on the GUI thread at most once. When a window for `key` is open, that one comes to the front,
// neither `job` nor `done` is ever called, and the result is null. GUI thread only.
QDialog* start(QWidget* parent, const QString& key, const QString& title, const QString& text,
               Job job, Done done, int timeoutMs);

}  // namespace tandra::uploadprogress
