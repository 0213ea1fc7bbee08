#include "selftest/harness/new_picture.h"

#include <QElapsedTimer>
#include <QTimer>

namespace tandra::selftest {
namespace {

constexpr int kStepMs = 100;
constexpr qint64 kLimitMs = 10000;

// Each timer runs its own copy of the step, so that the step may empty the holder it came from.
void arm(QObject* context, const std::shared_ptr<std::function<void()>>& holder) {
    QTimer::singleShot(kStepMs, context, [holder] {
        const std::function<void()> step = *holder;
        if (step) {
            step();
        }
    });
}

}  // namespace

QStringList listPngFiles(const QDir& folder) {
    QDir listed(folder);
    // "x.PNG" is a picture too: the suffix matches in either case.
    listed.setFilter(QDir::Files);
    listed.setNameFilters({QStringLiteral("*.png")});
    listed.setSorting(QDir::Name);
    return listed.entryList();
}

void waitForNewPicture(QObject* context, const QDir& folder, const QStringList& before,
                       std::function<void(const QString& name)> callback, WaitClock clock) {
    if (!clock) {
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        clock = [started] { return started->elapsed(); };
    }
    auto wait = std::make_shared<NewPictureWait>();
    wait->context = context;
    wait->folder = folder;
    wait->before = before;
    wait->callback = std::move(callback);
    wait->clock = std::make_shared<const WaitClock>(std::move(clock));
    auto holder = std::make_shared<std::function<void()>>([wait] { pollNewPicture(*wait); });
    wait->holder = holder;
    arm(context, holder);
}

void pollNewPicture(const NewPictureWait& wait) {
    QStringList fresh = listPngFiles(wait.folder);
    fresh.removeIf([&wait](const QString& name) { return wait.before.contains(name); });
    const std::shared_ptr<std::function<void()>> holder = wait.holder.lock();
    if (fresh.isEmpty() && (*wait.clock)() <= kLimitMs) {
        if (holder) {
            arm(wait.context, holder);
        }
        return;
    }
    wait.callback(fresh.isEmpty() ? QString() : fresh.first());
    if (holder) {
        *holder = nullptr;
    }
}

}  // namespace tandra::selftest
