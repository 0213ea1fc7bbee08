#include "diagnostics/upload_progress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <system_error>
#include <thread>

namespace tandra::uploadprogress {
namespace {

// The open windows by key; an entry whose window is gone reads as none. GUI thread only. Held
// as objects: a window's `destroyed` comes while it is no dialog any more.
QHash<QString, QPointer<QObject>>& openWindows() {
    static QHash<QString, QPointer<QObject>> windows;
    return windows;
}

// One window's shared state, held by its connections, the worker and the worker's posted call.
struct Run {
    QPointer<QObject> window;
    QString key;
    Done done;
    bool finished = false;

    // The first of the job's answer, the rejection, the destruction and the time-out settles it.
    // `windowGoing`: the window is being destroyed, so nothing more is done to it.
    void finish(Outcome outcome, const QJsonObject& reply, bool windowGoing = false) {
        if (finished) {
            return;
        }
        finished = true;
        auto& windows = openWindows();
        if (const auto found = windows.constFind(key);
            found != windows.constEnd() && found.value() == window) {
            windows.erase(found);
        }
        if (auto* dialog = windowGoing ? nullptr : qobject_cast<QDialog*>(window.data())) {
            dialog->hide();
            dialog->deleteLater();
        }
        if (done) {
            const Done call = std::move(done);
            done = nullptr;
            call(outcome, reply);
        }
    }
};

}  // namespace

QDialog* start(QWidget* parent, const QString& key, const QString& title, const QString& text,
               Job job, Done done, int timeoutMs) {
    auto& windows = openWindows();
    if (auto* open = qobject_cast<QDialog*>(windows.value(key).data()); open != nullptr) {
        open->show();
        open->raise();
        open->activateWindow();
        return nullptr;
    }
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("UploadProgress"));
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::NonModal);
    auto* layout = new QVBoxLayout(dialog);
    auto* label = new QLabel(text, dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* bar = new QProgressBar(dialog);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    layout->addWidget(bar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    layout->addWidget(buttons);

    auto run = std::make_shared<Run>();
    run->window = dialog;
    run->key = key;
    run->done = std::move(done);
    windows.insert(key, dialog);

    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(dialog, &QDialog::rejected, dialog,
                     [run] { run->finish(Outcome::Cancelled, {}); });
    QObject::connect(dialog, &QObject::destroyed, qApp,
                     [run] { run->finish(Outcome::Cancelled, {}, true); });
    auto* timer = new QTimer(dialog);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, dialog,
                     [run] { run->finish(Outcome::TimedOut, {}); });
    timer->start(timeoutMs);

    // Never stopped: after a cancel or the time-out it runs to its end and its answer is dropped;
    // the process's end cuts it off.
    try {
        std::thread([run, job = std::move(job)] {
            const QJsonObject reply = job ? job() : QJsonObject();
            QMetaObject::invokeMethod(
                qApp, [run, reply] { run->finish(Outcome::Finished, reply); },
                Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        // No thread for the job: it ends as a job that answered nothing, once the window shows.
        QMetaObject::invokeMethod(
            qApp, [run] { run->finish(Outcome::Finished, {}); }, Qt::QueuedConnection);
    }

    dialog->show();
    return dialog;
}

}  // namespace tandra::uploadprogress
