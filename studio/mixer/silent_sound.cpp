#include "mixer/silent_sound.h"

#include <QCoreApplication>
#include <QHash>
#include <QStringList>

#include "core/core_client.h"
#include "mixer/scene_filter.h"

namespace tandra::silentsound {
namespace {

QString said(const char* text) { return QCoreApplication::translate("SilentSound", text); }

QJsonValue typedValue(const QJsonObject& source, const char* key) {
    return source.value("props")
        .toObject()
        .value("values")
        .toObject()
        .value(QLatin1String(key))
        .toObject()
        .value("v");
}

}  // namespace

bool isAppRule(const QJsonObject& source) {
    const QString mode = typedValue(source, "application_mode").toString();
    return mode == QLatin1String("only") || mode == QLatin1String("except");
}

bool isAppCapture(const QJsonObject& source) {
    if (source.value("props").toObject().value("values").toObject().contains("application")) {
        return true;
    }
    if (isAppRule(source)) {
        return true;
    }
    return typedValue(source, "obs_id").toString() == QLatin1String("wasapi_process_output_capture");
}

QList<SourceSound> collect(const QJsonArray& sources, const QSet<QString>& reachable,
                           const QJsonArray& states) {
    QHash<QString, QJsonObject> stateOf;
    for (const auto& value : states) {
        const QJsonObject entry = value.toObject();
        stateOf.insert(entry.value("source").toString(), entry);
    }
    QList<SourceSound> sounds;
    for (const auto& value : sources) {
        const QJsonObject source = value.toObject();
        const QString id = source.value("id").toString();
        const QString type = source.value("type_id").toString();
        if (!reachable.contains(id) || !source.value("audio").isObject() ||
            type == QLatin1String("tandra.split_row")) {
            continue;
        }
        const QJsonObject entry = stateOf.value(id);
        SourceSound sound;
        sound.id = id;
        sound.name = source.value("name").toString();
        sound.muted = source.value("audio").toObject().value("muted").toBool(false);
        sound.state = entry.value("state").toString();
        if (type == QLatin1String("tandra.audio_input")) {
            sound.kind = 1;
        } else if (type == QLatin1String("tandra.audio_output")) {
            sound.kind = isAppCapture(source) ? 0 : 2;
        }
        if (sound.kind == 0) {
            const QString error = entry.value("error").toString();
            if (error.startsWith(QLatin1String("waiting for "), Qt::CaseInsensitive) &&
                !error.startsWith(QLatin1String("waiting for an app"), Qt::CaseInsensitive)) {
                sound.app = error.mid(12).trimmed();
            } else if (!isAppRule(source)) {
                sound.app = typedValue(source, "application").toObject().value("name").toString();
            }
        }
        sounds.append(sound);
    }
    return sounds;
}

Verdict judge(const QList<SourceSound>& sounds) {
    Verdict verdict;
    bool plays = false;
    for (const SourceSound& sound : sounds) {
        if (sound.muted) {
            continue;
        }
        const bool ok = sound.state.isEmpty() || sound.state == QLatin1String("ok");
        switch (sound.kind) {
            case 0:
                if (sound.state == QLatin1String("waiting")) {
                    verdict.waiting.append({sound.name, sound.app});
                } else if (ok) {
                    plays = true;
                }
                break;
            case 1:
            case 2:
                plays = plays || ok;
                break;
            case 3:
                plays = true;
                break;
            default:
                break;
        }
    }
    verdict.silent = !verdict.waiting.isEmpty() && !plays;
    if (!verdict.silent) {
        verdict.waiting.clear();
    }
    return verdict;
}

QString message(const Verdict& verdict) {
    if (!verdict.silent || verdict.waiting.isEmpty()) {
        return {};
    }
    QStringList parts;
    for (const auto& [source, app] : verdict.waiting) {
        parts << (app.isEmpty() ? said("%1 is waiting for an app").arg(source)
                                : said("%1 is waiting for %2").arg(source, app));
    }
    QString joined = parts.takeLast();
    if (!parts.isEmpty()) {
        joined = said("%1 and %2").arg(parts.join(QStringLiteral(", ")), joined);
    }
    return said("Nothing's playing in your stream's sound: %1 to start.").arg(joined);
}

QString hint() {
    return said("If the app you're using has its sound in another scene, add that source to this "
                "one too.");
}

bool SilenceHold::update(bool silent, qint64 nowMs) {
    if (!silent) {
        since_ = -1;
        fired_ = false;
        return false;
    }
    if (since_ < 0) {
        since_ = nowMs;
    }
    if (!fired_ && nowMs - since_ > 9999) {
        fired_ = true;
        return true;
    }
    return false;
}

Verdict now(const CoreClient& client) {
    const StateReaders& state = client.readers();
    return judge(collect(state.collection().value(QStringLiteral("sources")).toArray(),
                         onAirSources(state), client.audioLevels()));
}

}  // namespace tandra::silentsound
