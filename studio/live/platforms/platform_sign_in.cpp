#include "live/platforms/platform_sign_in.h"

#include <QComboBox>
#include <QDebug>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>

#include <mutex>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "core/blocking_job.h"
#include "live/platforms/platform_core.h"

namespace tandra {
namespace {

using SignInEntry = char*(const char*);
using CancelEntry = void();
using SignOutEntry = char*(const char*);

QJsonObject call(const char* name, const QString& destinationId) {
    auto* entry = platforms::platformEntry<SignInEntry>(name);
    if (entry == nullptr) {
        return {{"error", QStringLiteral("this core can't sign in (%1)").arg(QLatin1String(name))}};
    }
    const QByteArray id = destinationId.toUtf8();
    return parseObject(takeCoreString(entry(id.constData())));
}

void cancel(const char* name) {
    if (auto* entry = platforms::platformEntry<CancelEntry>(name)) {
        entry();
    }
}

void clearSlot(const QString& destinationId, const char* slot) {
    const QByteArray id = destinationId.toUtf8();
    takeCoreString(core_credential_slot_set(id.constData(), slot, ""));
}

void clearStreamKey(const QString& destinationId) {
    const QByteArray id = destinationId.toUtf8();
    takeCoreString(core_stream_key_set(id.constData(), ""));
}

}  // namespace

// What the core keeps for a sign-in that ended well, to delete it again when the form gave it up.
struct PlatformSignIn::Claim {
    std::mutex mutex;
    bool gained = false;
    bool keyKept = false;
    bool abandoned = false;
    bool cleared = false;
    QString platform;
    QString destinationId;

    // Deletes what the sign-in gained, once: the tokens, and a stream key it handed over.
    void clear() {
        if (platform == QLatin1String("twitch")) {
            clearSlot(destinationId, "twitch-access");
            clearSlot(destinationId, "twitch-refresh");
            if (keyKept) {
                clearStreamKey(destinationId);
            }
        } else if (platform == QLatin1String("kick")) {
            clearSlot(destinationId, "kick-access");
            clearSlot(destinationId, "kick-refresh");
        } else if (auto* signOut = platforms::platformEntry<SignOutEntry>("core_youtube_sign_out")) {
            takeCoreString(signOut(destinationId.toUtf8().constData()));
        } else {
            for (const char* slot : {"youtube-access", "youtube-refresh", "youtube-channel", "youtube-stream"}) {
                clearSlot(destinationId, slot);
            }
            if (keyKept) {
                clearStreamKey(destinationId);
            }
        }
        qInfo().noquote() << "platforms: the" << platform << "sign-in of a destination that wasn't saved is forgotten";
    }

    // On the sign-in's thread, once the core answered.
    void answered(const QJsonObject& answer, bool keyHandedOver) {
        bool clearNow = false;
        {
            std::lock_guard lock(mutex);
            gained = answer.value(QStringLiteral("ok")).toBool();
            keyKept = keyHandedOver;
            clearNow = gained && abandoned && !cleared;
            cleared = cleared || clearNow;
        }
        if (clearNow) {
            clear();
        }
    }

    // On the GUI thread, when the form closes without keeping this sign-in.
    void abandon() {
        bool clearNow = false;
        {
            std::lock_guard lock(mutex);
            abandoned = true;
            clearNow = gained && !cleared;
            cleared = cleared || clearNow;
        }
        if (clearNow) {
            clear();
        }
    }
};

PlatformSignIn::PlatformSignIn(const QString& destinationId, QObject* parent)
    : QObject(parent), destinationId_(destinationId) {}

PlatformSignIn::~PlatformSignIn() = default;

void PlatformSignIn::setRows(const Row& twitch, const Row& kick, const Row& youtube) {
    twitchRow_ = twitch;
    kickRow_ = kick;
    youtubeRow_ = youtube;
    const struct {
        Row row;
        const char* entry;
        QString name;
        void (PlatformSignIn::*start)();
    } rows[] = {{twitch, "core_twitch_sign_in_start", tr("Twitch"), &PlatformSignIn::signInTwitch},
                {kick, "core_kick_sign_in", tr("Kick"), &PlatformSignIn::signInKick},
                {youtube, "core_youtube_sign_in", tr("YouTube"), &PlatformSignIn::signInYoutube}};
    for (const auto& one : rows) {
        if (!one.row.button) {
            continue;
        }
        if (platforms::platformEntry<SignInEntry>(one.entry) == nullptr) {
            one.row.button->setEnabled(false);
            one.row.button->setToolTip(tr("This version of Tandra can't sign in to %1 yet.").arg(one.name));
            continue;
        }
        connect(one.row.button, &QPushButton::clicked, this, one.start);
    }
    showTwitchCode(false);
}

void PlatformSignIn::showTwitchCode(bool shown) {
    if (showCode_) {
        showCode_(shown);
    } else if (twitchRow_.code) {
        twitchRow_.code->setVisible(shown);
    }
}

void PlatformSignIn::setYoutubeServer(std::function<bool()> studioMode, std::function<void(const QString&)> setServer) {
    youtubeStudioMode_ = std::move(studioMode);
    setYoutubeServer_ = std::move(setServer);
}

void PlatformSignIn::signInTwitch() {
    twitch_.busy = true;
    twitchRow_.button->setEnabled(false);
    twitchRow_.note->setText(tr("Asking Twitch for a code…"));
    const QString id = destinationId_;
    runBlockingJob(this, [id] { return call("core_twitch_sign_in_start", id); },
                   [this](const QJsonObject& answer) { twitchStarted(answer); });
}

void PlatformSignIn::twitchStarted(const QJsonObject& answer) {
    if (!answer.contains(QStringLiteral("user_code"))) {
        twitch_.busy = false;
        twitchRow_.button->setEnabled(true);
        const QString error = answer.value(QStringLiteral("error")).toString();
        twitchRow_.note->setText(error.isEmpty() ? tr("Twitch sign-in didn't start.") : error);
        return;
    }
    if (twitchRow_.code) {
        twitchRow_.code->setText(answer.value(QStringLiteral("user_code")).toString());
        showTwitchCode(true);
    }
    twitchRow_.note->setText(
        answer.value(QStringLiteral("browser")).toBool()
            ? tr("Approve Tandra Studio on Twitch's page in your browser. It should show this code.")
            : tr("Open %1 in your browser and enter this code.").arg(answer.value(QStringLiteral("verification_uri")).toString()));
    auto claim = std::make_shared<Claim>();
    claim->platform = QStringLiteral("twitch");
    claim->destinationId = destinationId_;
    twitchClaim_ = claim;
    const QString id = destinationId_;
    runBlockingJob(
        this,
        [id, claim] {
            const QJsonObject waited = call("core_twitch_sign_in_wait", id);
            claim->answered(waited, waited.value(QStringLiteral("stream_key")).toBool());
            return waited;
        },
        [this](const QJsonObject& waited) { twitchFinished(waited); });
}

void PlatformSignIn::twitchFinished(const QJsonObject& answer) {
    twitch_.busy = false;
    if (twitchRow_.code) {
        twitchRow_.code->clear();
        showTwitchCode(false);
    }
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        twitchRow_.button->setEnabled(true);
        const QString error = answer.value(QStringLiteral("error")).toString();
        twitchRow_.note->setText(error.isEmpty() ? tr("Twitch sign-in didn't finish.") : error);
        return;
    }
    twitch_.signedIn = true;
    twitch_.keyKept = answer.value(QStringLiteral("stream_key")).toBool();
    twitchRow_.button->setText(tr("Signed in as %1").arg(answer.value(QStringLiteral("login")).toString()));
    twitchRow_.note->setText(
        twitch_.keyKept
            ? tr("Signed in with Twitch, and your stream key is kept. Chat starts when you add this platform.")
            : tr("Signed in with Twitch. Paste your stream key above (Twitch didn't hand it over: %1). Chat starts "
                 "when you add this platform.")
                  .arg(answer.value(QStringLiteral("stream_key_error")).toString()));
    if (twitch_.keyKept && keyEdit_) {
        keyEdit_->setPlaceholderText(tr("Kept from your Twitch sign-in"));
    }
    emit signedIn(QStringLiteral("twitch"));
}

void PlatformSignIn::signInKick() {
    kick_.busy = true;
    kickRow_.button->setEnabled(false);
    kickRow_.note->setText(tr("Finish signing in on Kick's page in your browser…"));
    auto claim = std::make_shared<Claim>();
    claim->platform = QStringLiteral("kick");
    claim->destinationId = destinationId_;
    kickClaim_ = claim;
    const QString id = destinationId_;
    runBlockingJob(
        this,
        [id, claim] {
            const QJsonObject answer = call("core_kick_sign_in", id);
            claim->answered(answer, false);
            return answer;
        },
        [this](const QJsonObject& answer) { kickFinished(answer); });
}

void PlatformSignIn::kickFinished(const QJsonObject& answer) {
    kick_.busy = false;
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        kickRow_.button->setEnabled(true);
        const QString error = answer.value(QStringLiteral("error")).toString();
        kickRow_.note->setText(error.isEmpty() ? tr("Kick sign-in didn't finish.") : error);
        return;
    }
    kick_.signedIn = true;
    kickRow_.button->setText(tr("Signed in"));
    const QString key = answer.value(QStringLiteral("stream_key")).toString();
    const QString server = answer.value(QStringLiteral("server")).toString();
    if (key.isEmpty()) {
        kickRow_.note->setText(tr("Signed in with Kick. Its chat starts when you add this platform. %1")
                                   .arg(answer.value(QStringLiteral("stream_key_error")).toString()));
        emit signedIn(QStringLiteral("kick"));
        return;
    }
    if (keyEdit_) {
        keyEdit_->setText(key);
    }
    const QString host = QUrl(server).host();
    bool found = host.isEmpty();
    for (int i = 0; servers_ && !host.isEmpty() && i < servers_->count(); ++i) {
        if (QUrl(servers_->itemData(i).toString()).host() == host) {
            servers_->setCurrentIndex(i);
            found = true;
            break;
        }
    }
    kickRow_.note->setText(
        found ? tr("Signed in with Kick. Your stream key is filled in, and chat starts when you add this platform.")
              : tr("Signed in with Kick and your stream key is filled in. Kick lists a different server for your "
                   "channel (%1): check Creator Dashboard › Settings › Stream URL & Key and paste its Stream URL "
                   "above.")
                    .arg(server));
    emit signedIn(QStringLiteral("kick"));
}

void PlatformSignIn::signInYoutube() {
    youtube_.busy = true;
    youtubeRow_.button->setEnabled(false);
    youtubeRow_.note->setText(tr("Finish signing in on Google's page in your browser…"));
    auto claim = std::make_shared<Claim>();
    claim->platform = QStringLiteral("youtube");
    claim->destinationId = destinationId_;
    youtubeClaim_ = claim;
    const QString id = destinationId_;
    runBlockingJob(
        this,
        [id, claim] {
            const QJsonObject answer = call("core_youtube_sign_in", id);
            claim->answered(answer, answer.value(QStringLiteral("stream_key")).toBool());
            return answer;
        },
        [this](const QJsonObject& answer) { youtubeFinished(answer); });
}

void PlatformSignIn::youtubeFinished(const QJsonObject& answer) {
    youtube_.busy = false;
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        youtubeRow_.button->setEnabled(true);
        const QString error = answer.value(QStringLiteral("error")).toString();
        youtubeRow_.note->setText(error.isEmpty() ? tr("YouTube sign-in didn't finish.") : error);
        return;
    }
    youtube_.signedIn = true;
    const QString login = answer.value(QStringLiteral("login")).toString();
    youtubeRow_.button->setText(login.isEmpty() ? tr("Signed in") : tr("Signed in as %1").arg(login));
    if (!answer.value(QStringLiteral("stream_key")).toBool()) {
        youtubeRow_.note->setText(tr("Signed in with YouTube. Its chat starts when you add this platform. Paste your "
                                     "stream key above (%1).")
                                      .arg(answer.value(QStringLiteral("stream_key_error")).toString()));
        emit signedIn(QStringLiteral("youtube"));
        return;
    }
    youtube_.keyKept = true;
    if (keyEdit_) {
        keyEdit_->clear();
        keyEdit_->setPlaceholderText(tr("Kept from your YouTube sign-in"));
    }
    const QString server = answer.value(QStringLiteral("server")).toString();
    if ((!youtubeStudioMode_ || youtubeStudioMode_()) && setYoutubeServer_) {
        setYoutubeServer_(server);
    }
    if (!server.isEmpty()) {
        studioServer_ = server;
    }
    youtubeRow_.note->setText(tr("Signed in with YouTube. Your stream key is kept, and going live starts a YouTube "
                                 "broadcast with your Stream info title. Chat starts when you add this platform."));
    emit signedIn(QStringLiteral("youtube"));
}

void PlatformSignIn::close(bool adding, const QString& savedAs) {
    if (closed_) {
        return;
    }
    closed_ = true;
    if (kick_.busy) {
        cancel("core_kick_sign_in_cancel");
    }
    if (twitch_.busy) {
        cancel("core_twitch_sign_in_cancel");
    }
    if (youtube_.busy) {
        cancel("core_youtube_sign_in_cancel");
    }
    if (!adding) {
        // An edited destination keeps what a sign-in gained, whatever the form's result.
        return;
    }
    const struct {
        std::shared_ptr<Claim>& claim;
        const char* platform;
    } claims[] = {{twitchClaim_, "twitch"}, {youtubeClaim_, "youtube"}, {kickClaim_, "kick"}};
    for (const auto& one : claims) {
        if (one.claim && savedAs != QLatin1String(one.platform)) {
            one.claim->abandon();
        }
    }
}

}  // namespace tandra
