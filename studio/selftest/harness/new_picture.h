#pragma once
// The wait for the picture file a screenshot command writes into a folder: a step every 100 ms
// lists the folder's "*.png" files and calls back once with the first name (by sort order) that
// was not there before, or with an empty name when none has come after 10 s.

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tandra::selftest {

// Milliseconds since the wait was made; the steady clock unless a test gives its own.
using WaitClock = std::function<qint64()>;

// The names, without path, of the folder's files matching "*.png", sorted by name; a missing or
// unreadable folder lists none.
QStringList listPngFiles(const QDir& folder);

// The state every step of one wait reads. It holds its holder weakly: the holder is kept by the
// pending timer alone, so a wait whose context object goes first is released with the timer.
struct NewPictureWait {
    QObject* context = nullptr;  // not owned: the steps' timers are bound to it
    QDir folder;
    QStringList before;
    std::function<void(const QString& name)> callback;
    std::shared_ptr<const WaitClock> clock;
    std::weak_ptr<std::function<void()>> holder;
};

// Starts a wait: the first step runs 100 ms from now. The callback runs at most once, never when
// `context` is destroyed before the wait ends.
void waitForNewPicture(QObject* context, const QDir& folder, const QStringList& before,
                       std::function<void(const QString& name)> callback, WaitClock clock = {});
// One step of the wait.
void pollNewPicture(const NewPictureWait& wait);

}  // namespace tandra::selftest
