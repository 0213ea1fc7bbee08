#include "core/core_client.h"

#include <QDebug>
#include <QJsonDocument>
#include <QMetaObject>
#include <QMutexLocker>
#include <QSettings>

#include <algorithm>

#include "core/core_jobs.h"
#include "core/core_string.h"
#include "diagnostics/session_log.h"
#include "diagnostics/shutdown.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

constexpr int kExpectedAbi = 1;
// How long a reopen waits for the open collection to reach its file.
constexpr int kReopenSaveMs = 10000;

CoreClient* saverOwner = nullptr;

}  // namespace

CoreClient::CoreClient(QObject* parent) : QObject(parent) {}

CoreClient::~CoreClient() {
    if (handle_ == nullptr) {
        return;
    }
    registerSaver(false);
    shutdown::step(QStringLiteral("closing the core (outputs, audio, automations, the saver)"));
    TandraCore* handle = handle_;
    handle_ = nullptr;
    closeHandle(handle);
}

QString CoreClient::abiMismatchText(int coreAbi) {
    return QStringLiteral("core ABI %1, app expects %2").arg(coreAbi).arg(kExpectedAbi);
}

void CoreClient::closeHandle(TandraCore* handle) {
    waitForCoreJobs(handle);
    core_set_event_callback(handle, nullptr, nullptr);
    core_close(handle);
}

bool CoreClient::open(const QString& folder, QString* error) {
    const int abi = core_abi_version();
    if (abi != kExpectedAbi) {
        if (error != nullptr) {
            *error = abiMismatchText(abi);
        }
        return false;
    }
    const QByteArray path = folder.toUtf8();
    char* failure = nullptr;
    TandraCore* handle = core_open(folder.isEmpty() ? nullptr : path.constData(), &failure);
    if (handle == nullptr) {
        if (error != nullptr) {
            *error = parseObject(takeCoreString(failure)).value("error").toString();
        }
        return false;
    }
    handle_ = handle;
    core_set_event_callback(handle_, &CoreClient::onCoreEvent, this);
    registerSaver(true);
    folder_ = folder;
    attach(handle_, folder);
    return true;
}

bool CoreClient::reopen(const QString& folder, QString* error) {
    const bool wasOwner = saverOwner == this;
    if (handle_ != nullptr && core_save_now(handle_, kReopenSaveMs) != 1) {
        if (error != nullptr) {
            *error = tr("The open collection couldn't be saved, so it stays open.");
        }
        return false;
    }
    const QByteArray path = folder.toUtf8();
    char* failure = nullptr;
    TandraCore* fresh = core_open(path.constData(), &failure);
    if (fresh == nullptr) {
        if (error != nullptr) {
            *error = parseObject(takeCoreString(failure)).value("error").toString();
        }
        return false;
    }
    if (handle_ != nullptr) {
        registerSaver(false);
        TandraCore* old = handle_;
        handle_ = nullptr;
        closeHandle(old);
    }
    handle_ = fresh;
    if (wasOwner || saverOwner == nullptr) {
        registerSaver(true);
    }
    folder_ = folder;
    core_set_event_callback(handle_, &CoreClient::onCoreEvent, this);
    attach(handle_, folder);
    return true;
}

void CoreClient::attach(TandraCore* handle, const QString& folder) {
    applyAudioSettings();
    // Once the window that shows notices is up.
    QMetaObject::invokeMethod(this, &CoreClient::tellRefusedMediaFolder, Qt::QueuedConnection);
    QSettings settings;
    core_automation_set_fire_log(handle, settings.value("automation/fire_log", true).toBool());
    refresh();
    // Every collection opened, the first and each one reopened, is summed up in the session log.
    sessionlog::logCollection(folder, readers_.collection());
}

void CoreClient::registerSaver(bool on) {
    if (on) {
        saverOwner = this;
        shutdown::setSaver([this](int ms) {
            return handle_ != nullptr &&
                   core_save_now(handle_, static_cast<uint32_t>(std::max(ms, 0))) == 1;
        });
        return;
    }
    if (saverOwner == this) {
        shutdown::setSaver({});
        saverOwner = nullptr;
    }
}

bool CoreClient::followProgramSwitch(const QJsonObject& change) {
    // Only the change right after the held revision, with nothing waiting to be pulled, is the
    // whole difference between the held state and the core's.
    const QJsonArray events = change.value("events").toArray();
    if (handle_ == nullptr || stale_ || events.isEmpty() ||
        change.value("rev").toInteger(0) != readers_.revision() + 1 ||
        liveRevision_ > readers_.revision()) {
        return false;
    }
    for (const QJsonValue& value : events) {
        const QJsonObject event = value.toObject();
        // The commit's own record changes nothing in the state.
        if (event.value("event").toString() == QLatin1String("committed")) {
            continue;
        }
        if (event.value("event").toString() != QLatin1String("program_changed") ||
            !event.value("canvas").isString() || !event.value("scene").isString() ||
            readers_.scene(event.value("scene").toString()).isEmpty()) {
            return false;
        }
    }
    bool switched = false;
    for (const QJsonValue& value : events) {
        const QJsonObject event = value.toObject();
        if (event.value("event").toString() != QLatin1String("program_changed")) {
            continue;
        }
        switched = true;
        readers_.setProgram(event.value("canvas").toString(), event.value("scene").toString(),
                            change.value("rev").toInteger(0));
    }
    return switched;
}

void CoreClient::refresh() {
    if (handle_ == nullptr) {
        return;
    }
    stale_ = false;
    ++fullPulls_;
    readers_.setState(parser_.parse(takeCoreString(core_state(handle_))));
    announce();
}

void CoreClient::announce() {
    const QJsonObject labels = parseObject(takeCoreString(core_undo_labels(handle_)));
    undoLabel_ = labels.value("undo").toString();
    redoLabel_ = labels.value("redo").toString();
    emit changed();
}

bool CoreClient::saveNow(int timeoutMs) {
    if (handle_ == nullptr) {
        return false;
    }
    return core_save_now(handle_, static_cast<uint32_t>(std::max(timeoutMs, 0))) == 1;
}

void CoreClient::setEditingVertical(bool on) {
    if (readers_.editingVerticalFlag() == on) {
        return;
    }
    readers_.setEditingVerticalFlag(on);
    emit changed();
}

void CoreClient::setLayerSelection(const QStringList& ids) {
    QStringList next;
    for (const QString& id : ids) {
        if (!id.isEmpty() && !next.contains(id)) {
            next.append(id);
        }
    }
    if (next == layerSelection_) {
        return;
    }
    layerSelection_ = next;
    emit layerSelectionChanged();
}

void CoreClient::onCoreEvent(void* user, const char* json) {
    // On the core's notice thread: copy, queue, touch nothing else. However many notices come
    // in one turn of the GUI thread's event loop, one take is queued for them.
    auto* client = static_cast<CoreClient*>(user);
    QMutexLocker lock(&client->noticesLock_);
    client->notices_.append(QByteArray(json));
    if (client->takePosted_) {
        return;
    }
    client->takePosted_ = true;
    QMetaObject::invokeMethod(client, "takeNotices", Qt::QueuedConnection);
}

void CoreClient::takeNotices() {
    QList<QByteArray> taken;
    {
        QMutexLocker lock(&noticesLock_);
        taken.swap(notices_);
        takePosted_ = false;
    }
    bool pull = false;
    bool followed = false;
    for (const QByteArray& json : taken) {
        if (!noticeNeedsPull(json)) {
            continue;
        }
        // A switch made elsewhere (a hotkey, an automation) is followed without a pull while
        // every notice before it was.
        if (!pull && followProgramSwitch(parseObject(json))) {
            followed = true;
        } else {
            pull = true;
        }
    }
    if (pull) {
        refresh();
    } else if (followed) {
        announce();
    }
}

bool CoreClient::noticeNeedsPull(const QByteArray& json) {
    const QJsonObject message = parseObject(json);
    const QString kind = message.value("kind").toString();
    if (kind == "save_failed") {
        emit saveFailed(message.value("error").toString());
        return false;
    }
    if (kind == "events") {
        const qint64 rev = message.value("rev").toInteger(0);
        return rev > std::max(readers_.revision(), liveRevision_);
    }
    return true;
}

QByteArray CoreClient::sendBatch(const QString& label, const QJsonArray& commands,
                                 const QString& coalesce) {
    QJsonObject batch{{"label", label},
                      {"origin", QJsonObject{{"kind", "ui"}}},
                      {"commands", commands}};
    if (!coalesce.isEmpty()) {
        batch.insert("coalesce", coalesce);
    }
    const QByteArray text = QJsonDocument(batch).toJson(QJsonDocument::Compact);
    return takeCoreString(core_apply_transaction(handle_, text.constData()));
}

bool CoreClient::handleReply(const QByteArray& answer) {
    const QJsonObject reply = parseObject(answer);
    const QString result = reply.value("result").toString();
    if (result == "committed") {
        if (followProgramSwitch(reply)) {
            announce();
        } else {
            refresh();
        }
        return true;
    }
    if (result == "rejected") {
        emit commitRejected(reply.value("message").toString());
        return false;
    }
    if (reply.contains("error")) {
        emit commitRejected(reply.value("error").toString());
    }
    return false;
}

bool CoreClient::transact(const QString& label, const QJsonArray& commands,
                          const QString& coalesce) {
    if (handle_ == nullptr) {
        return false;
    }
    if (!handleReply(sendBatch(label, commands, coalesce))) {
        return false;
    }
    emit committed(commands);
    return true;
}

bool CoreClient::transactLive(const QString& label, const QJsonArray& commands,
                              const QString& coalesce) {
    if (handle_ == nullptr) {
        return false;
    }
    const QJsonObject reply = parseObject(sendBatch(label, commands, coalesce));
    if (reply.value("result").toString() == "committed") {
        liveRevision_ = std::max(liveRevision_, reply.value("rev").toInteger(0));
        stale_ = true;
        return true;
    }
    const QJsonValue message = reply.value("message");
    emit commitRejected(message.isString() ? message.toString()
                                           : reply.value("error").toString());
    settle();
    return false;
}

void CoreClient::settle() {
    if (stale_) {
        refresh();
    }
}

bool CoreClient::undo() {
    if (handle_ == nullptr) {
        return false;
    }
    return handleReply(takeCoreString(core_undo(handle_)));
}

bool CoreClient::redo() {
    if (handle_ == nullptr) {
        return false;
    }
    return handleReply(takeCoreString(core_redo(handle_)));
}

bool CoreClient::setPreview(const QString& sceneId) {
    if (sceneId == readers_.previewScene()) {
        return true;
    }
    if (sceneId.isEmpty()) {
        // No scene is the core's null, which turns studio mode off; "" is no scene id at all.
        return setStudioMode(false);
    }
    return transact(tr("Preview %1").arg(readers_.displayName(sceneId)),
                    QJsonArray{QJsonObject{{"cmd", "set_preview"}, {"scene", sceneId}}});
}

void CoreClient::take() {
    const QString preview = readers_.previewScene();
    const QString program = readers_.programScene();
    if (preview.isEmpty() || preview == program) {
        return;
    }
    transact(tr("Take %1").arg(readers_.displayName(preview)),
             QJsonArray{QJsonObject{{"cmd", "set_program"},
                                    {"canvas", readers_.mainCanvas().value("id")},
                                    {"scene", preview}},
                        QJsonObject{{"cmd", "set_preview"}, {"scene", program}}});
}

bool CoreClient::setStudioMode(bool on) {
    if (on == !readers_.previewScene().isEmpty()) {
        return true;
    }
    const QJsonValue scene = on ? QJsonValue(readers_.programScene()) : QJsonValue(QJsonValue::Null);
    return transact(on ? tr("Studio mode on") : tr("Studio mode off"),
                    QJsonArray{QJsonObject{{"cmd", "set_preview"}, {"scene", scene}}});
}

QString CoreClient::newId() {
    return QString::fromUtf8(takeCoreString(core_new_id()));
}

}  // namespace tandra
