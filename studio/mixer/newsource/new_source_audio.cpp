// The new-source tracker: noted ids, taken out of committed batches, each asked about once.

#include "mixer/newsource/new_source_audio.h"

#include <QSettings>

#include <atomic>

namespace tandra {
namespace {

const QString kAskKey = QStringLiteral("mixer/ask_new_sources");
std::atomic<bool> askingAllowed{true};

}  // namespace

NewSourceChoice NewSourceChoice::fromCurrent(const QJsonObject& current) {
    NewSourceChoice choice;
    const QString viewers = current.value(QStringLiteral("viewers")).toString();
    if (viewers == QLatin1String("no_slider") || viewers == QLatin1String("not_sent")) {
        choice.viewers = viewers;
    }
    choice.inVod = current.value(QStringLiteral("in_vod")).toBool(true);
    return choice;
}

const QStringList& newSourceViewerKeys() {
    static const QStringList keys{QStringLiteral("slider"), QStringLiteral("no_slider"),
                                  QStringLiteral("not_sent")};
    return keys;
}

bool askNewSources(const QSettings& settings) {
    return settings.value(kAskKey, true).toBool();
}

void setAskNewSources(QSettings& settings, bool on) {
    settings.setValue(kAskKey, on);
}

bool newSourceAskingAllowed() {
    return askingAllowed.load();
}

void setNewSourceAskingAllowed(bool on) {
    askingAllowed.store(on);
}

void NewSourceAudio::note(const QString& sourceId) {
    if (sourceId.isEmpty()) {
        return;
    }
    if (!pending_.contains(sourceId)) {
        pending_.insert(sourceId);
    }
    pendingOrder_.append(sourceId);
    pendingOrder_.removeDuplicates();
    while (pendingOrder_.size() > kMostPending) {
        pending_.remove(pendingOrder_.takeFirst());
    }
}

QStringList NewSourceAudio::take(const QJsonArray& commands, const AskContext& context) {
    QStringList result;
    for (const QJsonValue& value : commands) {
        const QJsonObject command = value.toObject();
        const QString cmd = command.value(QStringLiteral("cmd")).toString();
        const bool turnedOn = cmd == QLatin1String("set_capture_sound") &&
                              command.value(QStringLiteral("on")).toBool(false);
        QString id;
        if (cmd == QLatin1String("create_source")) {
            id = command.value(QStringLiteral("id")).toString();
        } else if (turnedOn) {
            id = command.value(QStringLiteral("source")).toString();
        } else {
            continue;
        }
        if (pending_.isEmpty() || !pending_.contains(id)) {
            continue;
        }
        pending_.remove(id);
        pendingOrder_.removeAll(id);
        const bool withSound = turnedOn || command.value(QStringLiteral("audio")).isObject();
        if (withSound && context.askingAllowed && context.orbiskOn && context.askEnabled &&
            !context.setupOpen && !asked_.contains(id)) {
            asked_.insert(id);
            result.append(id);
        }
    }
    return result;
}

NewSourceAudio& newSourceAudio() {
    static NewSourceAudio tracker;
    return tracker;
}

}  // namespace tandra
