#include "diagnostics/shutdown.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "diagnostics/crash_setup.h"

namespace tandra::shutdown {
namespace {

std::mutex& shutdownMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<bool(int)>& saverSlot() {
    static std::function<bool(int)> saver;
    return saver;
}
std::function<void()>& beforeEndSlot() {
    static std::function<void()> beforeEnd;
    return beforeEnd;
}
QString& stepSlot() {
    static QString text;
    return text;
}

}  // namespace

void setSaver(std::function<bool(int)> saver) {
    std::lock_guard lock(shutdownMutex());
    saverSlot() = std::move(saver);
}

bool hasSaver() {
    std::lock_guard lock(shutdownMutex());
    return static_cast<bool>(saverSlot());
}

bool saveCollection(int milliseconds) {
    step(QStringLiteral("saving the collection"));
    std::function<bool(int)> saver;
    {
        std::lock_guard lock(shutdownMutex());
        saver = saverSlot();
    }
    if (!saver) {
        return true;
    }
    if (!saver(milliseconds)) {
        qInfo().noquote() << "shutdown: the collection couldn't be saved now; it's saved again as "
                             "the core closes";
        return false;
    }
    return true;
}

void rejectOpenDialogs() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
            dialog->reject();
        }
    }
}

void step(const QString& text) {
    {
        std::lock_guard lock(shutdownMutex());
        stepSlot() = text;
    }
    qInfo().noquote() << QStringLiteral("shutdown: %1…").arg(text);
}

QString currentStep() {
    std::lock_guard lock(shutdownMutex());
    return stepSlot();
}

void setBeforeEnd(std::function<void()> beforeEnd) {
    std::lock_guard lock(shutdownMutex());
    beforeEndSlot() = std::move(beforeEnd);
}

void runBeforeEnd() {
    std::function<void()> beforeEnd;
    {
        std::lock_guard lock(shutdownMutex());
        beforeEnd = beforeEndSlot();
    }
    if (beforeEnd) {
        beforeEnd();
    }
}

void endProcess(int code) {
    // Only a parent learns the exit status: the crash helper is told that this end is meant.
    crash::noteCleanEnd();
    std::fflush(nullptr);
    _exit(code);
    // _exit does not return; should it ever, the C runtime's own end runs with the same code.
    std::exit(code);
}

}  // namespace tandra::shutdown
