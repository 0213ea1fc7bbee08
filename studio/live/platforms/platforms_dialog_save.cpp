// Saving a destination: the checks first, then the encode override, then the secrets (so a
// refused check never leaves a key behind), then the record; what a new destination's form
// wrote is deleted again when it closes unsaved.

#include <QComboBox>
#include <QDebug>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "live/platforms/platform_core.h"
#include "live/platforms/platform_sign_in.h"
#include "live/platforms/platforms_dialog.h"
#include "live/platforms/saved_platforms.h"

namespace tandra {

QString PlatformsDialog::keepSecret(const QString& slot, const QString& value) {
    const QString failure = platforms::writeSlot(destinationId_, slot, value);
    if (failure.isEmpty() && editRecord_.isEmpty() && !value.trimmed().isEmpty() && !writtenSlots_.contains(slot)) {
        writtenSlots_.append(slot);
    }
    return failure;
}

void PlatformsDialog::forgetWrittenSecrets() {
    for (const QString& slot : std::as_const(writtenSlots_)) {
        const QString failure = platforms::writeSlot(destinationId_, slot, QString());
        if (!failure.isEmpty()) {
            qWarning().noquote() << "platforms: couldn't delete the" << slot << "of an unsaved destination:" << failure;
        }
    }
    writtenSlots_.clear();
}

void PlatformsDialog::save() {
    QListWidgetItem* item = platformList_->currentItem();
    if (item == nullptr || item->data(Qt::UserRole).toInt() < 0) {
        return;
    }
    const QJsonObject platform = mainPlatforms_[item->data(Qt::UserRole).toInt()].toObject();
    const QString id = platform.value(QStringLiteral("id")).toString();
    const QString name = platform.value(QStringLiteral("name")).toString();
    const QString server = serverText();
    const bool youtube = id == QLatin1String("youtube");
    const bool own = youtube && isOwnKeyMode();
    const bool adding = editRecord_.isEmpty();
    const QString key = keyEdit_->text().trimmed();
    const bool keyFromSignIn = (id == QLatin1String("twitch") && signIn_->twitch().signedIn && signIn_->twitch().keyKept) ||
                               (youtube && signIn_->youtube().signedIn && signIn_->youtube().keyKept);
    const bool perStream = platform.value(QStringLiteral("key_per_stream")).toBool();
    const QString web = owncastUrlEdit_->text().trimmed();
    const QString token = owncastTokenEdit_->text().trimmed();
    const QString api = rumbleApiEdit_->text().trimmed();
    const auto refuse = [this](const QString& message) { statusLabel_->setText(message); };

    if (!server.startsWith(QLatin1String("rtmp://")) && !server.startsWith(QLatin1String("rtmps://")) &&
        !server.startsWith(QLatin1String("srt://"))) {
        return refuse(tr("The server's address starts with rtmp://, rtmps:// or srt://."));
    }
    if (own) {
        if (!server.startsWith(QLatin1String("rtmp://")) && !server.startsWith(QLatin1String("rtmps://"))) {
            return refuse(tr("YouTube's server starts with rtmp:// or rtmps://."));
        }
        if (key.isEmpty() && !ownKeyKept_) {
            return refuse(tr("Paste your stream key from YouTube Studio (Create › Go live › Stream key)."));
        }
    } else if (key.isEmpty() && !platform.value(QStringLiteral("key_optional")).toBool() && !keyFromSignIn &&
               !perStream && adding) {
        return refuse(tr("Paste your %1 stream key.").arg(name));
    }
    if (id == QLatin1String("owncast") && !web.isEmpty() && !web.startsWith(QLatin1String("https://")) &&
        !web.startsWith(QLatin1String("http://"))) {
        return refuse(tr("Owncast's web address starts with https://."));
    }
    if (id == QLatin1String("rumble") && !api.isEmpty() &&
        (!api.startsWith(rumbleApiPrefix()) || !api.contains(QLatin1String("key=")))) {
        return refuse(tr("The Live Stream API URL starts with %1 and has a key in it.").arg(rumbleApiPrefix()));
    }

    // The encode override is no secret: it goes first, so its refusal leaves no secret written.
    const QByteArray override = encodeOverrideJson();
    if (const QString failure = keepSecret(QStringLiteral("encode-override"), QString::fromUtf8(override));
        !failure.isEmpty()) {
        return refuse(tr("Couldn't save the encode settings: %1").arg(failure));
    }
    if (own) {
        if (!key.isEmpty()) {
            if (const QString failure = keepSecret(QStringLiteral("youtube-own-key"), key); !failure.isEmpty()) {
                return refuse(tr("Couldn't keep the key: %1").arg(failure));
            }
        }
    } else if ((adding && !keyFromSignIn && !perStream) || !key.isEmpty()) {
        if (const QString failure = keepSecret(QStringLiteral("stream-key"), key); !failure.isEmpty()) {
            return refuse(tr("Couldn't keep the key: %1").arg(failure));
        }
        if (youtube && !key.isEmpty()) {
            platforms::writeSlot(destinationId_, QStringLiteral("youtube-stream"), QString());
        }
    }
    keyEdit_->clear();
    if (id == QLatin1String("owncast") && !token.isEmpty()) {
        if (const QString failure = keepSecret(QStringLiteral("owncast-token"), token); !failure.isEmpty()) {
            return refuse(tr("Couldn't keep the access token: %1").arg(failure));
        }
        owncastTokenEdit_->clear();
    }
    if (id == QLatin1String("rumble") && !api.isEmpty()) {
        if (const QString failure = keepSecret(QStringLiteral("rumble-api"), api); !failure.isEmpty()) {
            return refuse(tr("Couldn't keep the API URL: %1").arg(failure));
        }
        rumbleApiEdit_->clear();
    }

    const QString typedName = nameEdit_->text().trimmed();
    QJsonObject record{{"id", destinationId_},
                       {"platform", id},
                       {"name", typedName.isEmpty() ? name : typedName},
                       {"server", server},
                       {"canvas", sendsCombo_->currentData().toString().isEmpty() ? QStringLiteral("main")
                                                                                  : sendsCombo_->currentData().toString()}};
    if (!override.isEmpty()) {
        record.insert(QStringLiteral("encode"), QJsonDocument::fromJson(override).object());
    }
    // Whether a stream key was saved for it (never the key): the Go live window asks the core
    // whether that key is still stored, which a computer without a keyring forgets at a restart.
    const bool keySaved = !own && (!key.isEmpty() || (!adding && editRecord_.value(QStringLiteral("key_saved")).toBool()));
    if (keySaved) {
        record.insert(QStringLiteral("key_saved"), true);
    }
    if (audioCombo_->currentData().toString() == QLatin1String("vod_safe")) {
        record.insert(QStringLiteral("audio_mix"), QStringLiteral("vod_safe"));
    }
    if (!currentIngestId().isEmpty()) {
        record.insert(QStringLiteral("ingest"), currentIngestId());
    }
    if (youtube) {
        record.insert(QStringLiteral("privacy"), visibilityCombo_->currentData().toString());
        if (own) {
            record.insert(QStringLiteral("youtube_mode"), QStringLiteral("own_key"));
            record.insert(QStringLiteral("own_server"), server);
            if (!studioServer_.isEmpty()) {
                record.insert(QStringLiteral("server"), studioServer_);
            }
        } else if (!ownServer_.isEmpty()) {
            record.insert(QStringLiteral("own_server"), ownServer_);
        }
    }
    const QString shownName = record.value(QStringLiteral("name")).toString();
    if (id == QLatin1String("owncast") && !web.isEmpty()) {
        record.insert(QStringLiteral("web"), web);
        platforms::connectChat(id, destinationId_, shownName, web, record);
    }
    const bool chat = (id == QLatin1String("rumble") && !api.isEmpty()) ||
                      (id == QLatin1String("kick") && signIn_->kick().signedIn) ||
                      (id == QLatin1String("twitch") && signIn_->twitch().signedIn) ||
                      (youtube && signIn_->youtube().signedIn);
    if (chat) {
        record.insert(QStringLiteral("chat"), true);
        platforms::connectChat(id, destinationId_, shownName, QString(), record);
    }
    if (!adding && editRecord_.contains(QStringLiteral("chat")) && !record.contains(QStringLiteral("chat"))) {
        record.insert(QStringLiteral("chat"), editRecord_.value(QStringLiteral("chat")));
    }
    result_ = record;
    storeSavedPlatform(record);
    writtenSlots_.clear();
    accept();
}

}  // namespace tandra
