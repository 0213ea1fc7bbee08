#include "capture/capture_lists.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QThreadPool>

#include "ffi/tandra_core.h"
#include "settings/permissions/permissions.h"

namespace tandra::capture {
namespace {

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray compact(const QJsonArray& array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

}  // namespace

ListSources ListSources::system() {
    return {[] { return arrayFromCore(core_list_displays()); },
            [] { return arrayFromCore(core_window_list(nullptr, 0)); },
            [] { return static_cast<int>(core_capture_chooser()); },
            [] { return arrayFromCore(core_capture_devices()); }};
}

QJsonArray arrayFromCore(char* text) {
    if (text == nullptr) {
        return {};
    }
    const QJsonArray array = QJsonDocument::fromJson(QByteArray(text)).array();
    core_free_string(text);
    return array;
}

QJsonObject targetsFor(const QJsonObject& source, const Lists& lists) {
    char* reply = core_list_capture_targets(compact(source).constData(),
                                            compact(lists.displays).constData(),
                                            compact(lists.windows).constData(), lists.chooser);
    if (reply == nullptr) {
        return {};
    }
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(reply)).object();
    core_free_string(reply);
    return object;
}

bool screenCaptureAllowed() {
    return permissions::status(permissions::Screen) < 2;
}

CaptureLists& CaptureLists::instance() {
    static CaptureLists* const lists = new CaptureLists;
    return *lists;
}

void CaptureLists::refresh() {
    if (!ignoresPermission_ && !screenCaptureAllowed()) {
        return;
    }
    if (busy_) {
        again_ = true;
        return;
    }
    if (!sources_.displays) {
        sources_ = ListSources::system();
    }
    busy_ = true;
    QThreadPool::globalInstance()->start(
        [guard = QPointer<CaptureLists>(this), sources = sources_, generation = generation_] {
            QElapsedTimer timer;
            timer.start();
            Lists found;
            found.chooser = sources.chooser ? sources.chooser() : 0;
            found.displays = sources.displays ? sources.displays() : QJsonArray();
            found.windows = sources.windows ? sources.windows() : QJsonArray();
            found.cameras = sources.cameras ? sources.cameras() : QJsonArray();
            const double ms = double(timer.nsecsElapsed()) / 1'000'000.0;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, found, generation, ms] {
                    if (guard) {
                        guard->accept(generation, found, ms);
                    }
                },
                Qt::QueuedConnection);
        },
        0);
}

QJsonArray CaptureLists::camerasNow() const {
    if (loaded_) {
        return lists_.cameras;
    }
    if (sources_.displays) {
        return sources_.cameras ? sources_.cameras() : QJsonArray();
    }
    return ListSources::system().cameras();
}

void CaptureLists::refreshIfIdle() {
    if (!loaded_) {
        refresh();
    }
}

void CaptureLists::setSources(ListSources sources, bool ignoresPermission) {
    ++generation_;
    lists_ = {};
    loaded_ = false;
    busy_ = false;
    again_ = false;
    listingMs_ = -1.0;
    sources_ = std::move(sources);
    ignoresPermission_ = ignoresPermission;
}

void CaptureLists::accept(int generation, Lists lists, double ms) {
    if (generation != generation_) {
        return;
    }
    busy_ = false;
    listingMs_ = ms;
    const bool changed = !loaded_ || lists.displays != lists_.displays ||
                         lists.windows != lists_.windows || lists.chooser != lists_.chooser ||
                         lists.cameras != lists_.cameras;
    lists_ = std::move(lists);
    loaded_ = true;
    if (changed) {
        emit this->changed();
    }
    emit arrived();
    if (again_) {
        again_ = false;
        refresh();
    }
}

}  // namespace tandra::capture
