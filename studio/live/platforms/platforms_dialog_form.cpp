// What the destination form shows for the chosen platform, for a saved record, and for YouTube's
// two ways of going live.

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include "live/platforms/platform_core.h"
#include "live/platforms/platform_sign_in.h"
#include "live/platforms/platforms_dialog.h"
#include "live/promo/orbisk_spotlight.h"
#include "widgets/form_rows.h"

namespace tandra {
namespace {

int itemWithData(const QComboBox* combo, const QVariant& data) {
    return combo->findData(data);
}

}  // namespace

PlatformsDialog* PlatformsDialog::openEditor(const QJsonObject& record, const QJsonObject& mainCanvas,
                                             QWidget* parent, const QJsonObject& verticalCanvas) {
    auto* dialog = new PlatformsDialog(mainCanvas, parent, verticalCanvas);
    dialog->editRecord_ = record;
    dialog->destinationId_ = record.value(QStringLiteral("id")).toString();
    dialog->signIn_->setDestinationId(dialog->destinationId_);
    dialog->fillFromSaved();
    return dialog;
}

QJsonObject PlatformsDialog::shownEntry() const {
    if (platformIndex_ < 0) {
        return {};
    }
    const bool vertical = sendsCombo_->currentData().toString() == QLatin1String("vertical");
    return (vertical ? verticalPlatforms_ : mainPlatforms_).at(platformIndex_).toObject();
}

QJsonObject PlatformsDialog::currentEntry() const {
    const QJsonObject entry = shownEntry();
    const QJsonArray ingests = entry.value(QStringLiteral("ingests")).toArray();
    const int index = ingestCombo_->currentIndex();
    if (ingests.size() >= 2 && index >= 0 && index < ingests.size()) {
        return ingests[index].toObject();
    }
    return entry;
}

QString PlatformsDialog::currentIngestId() const {
    if (ingestCombo_->count() >= 2 && ingestCombo_->currentIndex() >= 1) {
        return ingestCombo_->currentData().toString();
    }
    return {};
}

QString PlatformsDialog::serverText() const {
    const QString typed = serverCombo_->currentText();
    for (int i = 0; i < serverCombo_->count(); ++i) {
        if (serverCombo_->itemText(i) == typed) {
            return serverCombo_->itemData(i).toString().trimmed();
        }
    }
    return typed.trimmed();
}

void PlatformsDialog::setServerText(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    const int index = itemWithData(serverCombo_, text);
    if (index >= 0) {
        serverCombo_->setCurrentIndex(index);
    } else {
        serverCombo_->setEditText(text);
    }
}

bool PlatformsDialog::isOwnKeyMode() const {
    return formRows_->shown(youtubeModeCombo_) &&
           youtubeModeCombo_->currentData().toString() == QLatin1String("own_key");
}

bool PlatformsDialog::youtubeModeOffered() const {
    if (signIn_ && signIn_->youtube().signedIn) {
        return true;
    }
    return editRecord_.value(QStringLiteral("platform")).toString() == QLatin1String("youtube") &&
           editRecord_.value(QStringLiteral("chat")).toBool();
}

void PlatformsDialog::selectPlatform(int index) {
    if (index < 0 || index >= mainPlatforms_.size()) {
        return;
    }
    const QJsonObject entry = mainPlatforms_[index].toObject();
    const QString id = entry.value(QStringLiteral("id")).toString();
    const QString name = entry.value(QStringLiteral("name")).toString();
    const bool orbisk = id == QLatin1String("orbisk");
    platformIndex_ = index;
    titleLabel_->setText(name);
    {
        const QSignalBlocker blocker(sendsCombo_);
        sendsCombo_->clear();
        const QJsonArray canvases = entry.value(QStringLiteral("canvases")).toArray();
        for (const QJsonValue& canvas : canvases) {
            sendsCombo_->addItem(canvas.toString() == QLatin1String("vertical") ? tr("Vertical canvas")
                                                                                : tr("Horizontal canvas"),
                                 canvas.toString());
        }
        sendsCombo_->setEnabled(sendsCombo_->count() > 1);
        setRowVisible(sendsCombo_, hasVertical_ || (!canvases.isEmpty() && canvases[0].toString() == QLatin1String("vertical")));
    }
    {
        const QSignalBlocker blocker(ingestCombo_);
        ingestCombo_->clear();
        for (const QJsonValue& ingest : entry.value(QStringLiteral("ingests")).toArray()) {
            ingestCombo_->addItem(ingest[QStringLiteral("name")].toString(), ingest[QStringLiteral("id")].toString());
        }
        setRowVisible(ingestCombo_, ingestCombo_->count() > 1);
        setRowVisible(ingestNote_, ingestCombo_->count() > 1);
    }
    {
        const QSignalBlocker bitrate(bitrateCombo_);
        const QSignalBlocker encoder(encoderCombo_);
        bitrateCombo_->setCurrentIndex(0);
        encoderCombo_->setCurrentIndex(0);
        customKbps_ = 0;
    }
    for (QWidget* row : {static_cast<QWidget*>(overrideCheck_), static_cast<QWidget*>(encodeNote_),
                         static_cast<QWidget*>(advancedButton_), static_cast<QWidget*>(audioCombo_),
                         static_cast<QWidget*>(audioNote_)}) {
        setRowVisible(row, !orbisk);
    }
    if (orbisk) {
        audioCombo_->setCurrentIndex(0);
    }
    isTwitch_ = id == QLatin1String("twitch");
    updateAudioNote();
    setRowVisible(resolutionCombo_->parentWidget(), !orbisk);
    if (orbisk) {
        const QSignalBlocker check(overrideCheck_);
        const QSignalBlocker advanced(advancedButton_);
        overrideCheck_->setChecked(false);
        advancedButton_->setChecked(false);
        setAdvancedOpen(false);
    } else {
        setAdvancedOpen(advancedButton_->isChecked());
    }
    fillResolutionChoices();
    updateBitrateAdvice();
    const QString notes = currentEntry().value(QStringLiteral("notes")).toString();
    platformNote_->setText(notes);
    platformNote_->setVisible(!notes.isEmpty());
    serverCombo_->clear();
    const QJsonArray servers = entry.value(QStringLiteral("servers")).toArray();
    for (const QJsonValue& server : servers) {
        serverCombo_->addItem(server[QStringLiteral("name")].toString(), server[QStringLiteral("url")].toString());
    }
    if (servers.isEmpty()) {
        serverCombo_->setEditText(QString());
        serverCombo_->lineEdit()->setPlaceholderText(tr("rtmp://, rtmps:// or srt:// address from %1").arg(name));
    }
    const QString keyHelp = entry.value(QStringLiteral("key_help")).toString();
    keyNote_->setText(entry.value(QStringLiteral("key_per_stream")).toBool()
                          ? tr("%1 usually gives you a new key each time you go live. Paste the current one here "
                               "before you start. Where to find it: %2")
                                .arg(name, keyHelp)
                          : tr("Where to find it: %1").arg(keyHelp));
    nameEdit_->setText(name);
    keyEdit_->clear();
    statusLabel_->clear();
    const bool owncast = id == QLatin1String("owncast");
    const bool rumble = id == QLatin1String("rumble");
    const bool twitch = id == QLatin1String("twitch");
    const bool youtube = id == QLatin1String("youtube");
    for (QWidget* row : {static_cast<QWidget*>(owncastUrlEdit_), static_cast<QWidget*>(owncastTokenEdit_),
                         static_cast<QWidget*>(owncastNote_)}) {
        setRowVisible(row, owncast);
    }
    owncastUrlEdit_->clear();
    owncastTokenEdit_->clear();
    setRowVisible(rumbleApiEdit_, rumble);
    setRowVisible(rumbleNote_, rumble);
    rumbleApiEdit_->clear();
    setRowVisible(kickButton_, id == QLatin1String("kick"));
    setRowVisible(kickNote_, id == QLatin1String("kick"));
    setRowVisible(twitchButton_, twitch);
    setRowVisible(twitchNote_, twitch);
    setRowVisible(twitchCode_, twitch && !twitchCode_->text().isEmpty());
    if (twitch && signIn_->twitch().keyKept) {
        keyEdit_->setPlaceholderText(tr("Kept from your Twitch sign-in"));
    } else if (entry.value(QStringLiteral("key_per_stream")).toBool()) {
        keyEdit_->setPlaceholderText(tr("Paste the current stream key"));
    } else if (entry.value(QStringLiteral("key_optional")).toBool()) {
        keyEdit_->setPlaceholderText(tr("Optional: only if the server uses one"));
    } else {
        keyEdit_->setPlaceholderText(tr("Paste your stream key"));
    }
    setRowVisible(keyEdit_, true);
    for (QWidget* row : {static_cast<QWidget*>(youtubeButton_), static_cast<QWidget*>(youtubeNote_),
                         static_cast<QWidget*>(visibilityCombo_)}) {
        setRowVisible(row, youtube);
    }
    if (youtube && signIn_->youtube().keyKept) {
        keyEdit_->setPlaceholderText(tr("Kept from your YouTube sign-in"));
    }
    {
        const QSignalBlocker blocker(youtubeModeCombo_);
        youtubeModeCombo_->setCurrentIndex(0);
    }
    youtubeMode_ = QStringLiteral("studio");
    if (youtube) {
        setRowVisible(youtubeModeCombo_, youtubeModeOffered());
        setRowVisible(youtubeModeNote_, youtubeModeOffered());
        applyYoutubeMode();
    } else {
        setRowVisible(youtubeModeCombo_, false);
        setRowVisible(youtubeModeNote_, false);
    }
}

void PlatformsDialog::applyYoutubeMode() {
    const bool youtube = platformIndex_ >= 0 &&
                         mainPlatforms_[platformIndex_][QStringLiteral("id")].toString() == QLatin1String("youtube");
    const bool offered = youtube && youtubeModeOffered();
    setRowVisible(youtubeModeCombo_, offered);
    setRowVisible(youtubeModeNote_, offered);
    if (!youtube) {
        return;
    }
    const QString mode = offered ? youtubeModeCombo_->currentData().toString() : QStringLiteral("studio");
    if (mode != youtubeMode_) {
        (youtubeMode_ == QLatin1String("own_key") ? ownServer_ : studioServer_) = serverText();
        youtubeMode_ = mode;
        if (mode == QLatin1String("own_key")) {
            if (!ownServer_.isEmpty()) {
                setServerText(ownServer_);
            } else if (serverCombo_->count() > 0) {
                serverCombo_->setCurrentIndex(0);
            }
        } else {
            setServerText(studioServer_);
        }
    }
    const bool own = mode == QLatin1String("own_key");
    setRowVisible(visibilityCombo_, !own);
    const QString help = tr("Where to find it: %1").arg(currentEntry().value(QStringLiteral("key_help")).toString());
    if (own) {
        youtubeModeNote_->setText(
            tr("Studio sends to your stream key and YouTube starts and ends the broadcast, just like streaming from "
               "YouTube Studio. YouTube sees from the picture whether it's vertical. Chat and your Stream info still "
               "come through your sign-in. Going vertical only? First set Vertical canvas › Vertical stream off in "
               "YouTube Studio's Live Control Room (Stream tab): otherwise YouTube makes every stream horizontal plus "
               "vertical, and waits on \"Preparing stream\" for a horizontal picture."));
        keyEdit_->setPlaceholderText(ownKeyKept_ ? tr("Kept — leave blank, or paste a new key to replace it")
                                                 : tr("Paste your stream key from YouTube Studio"));
        keyNote_->setText(ownKeyKept_
                              ? tr("Your own key stays in the keychain. Type a new one only to replace it. %1").arg(help)
                              : help);
    } else if (offered) {
        youtubeModeNote_->setText(tr("Studio starts a YouTube broadcast with your Stream info title when you go live, "
                                     "and ends it when you stop."));
        if (signIn_->youtube().keyKept) {
            keyEdit_->setPlaceholderText(tr("Kept from your YouTube sign-in"));
        } else if (!editRecord_.isEmpty()) {
            keyEdit_->setPlaceholderText(tr("Kept — leave blank, or paste a new key to replace it"));
        }
        keyNote_->setText(!editRecord_.isEmpty()
                              ? tr("Your saved stream key stays in the keychain. Type a new one only to replace it. %1")
                                    .arg(help)
                              : help);
    }
}

void PlatformsDialog::fillFromSaved() {
    if (editRecord_.isEmpty()) {
        return;
    }
    const QJsonObject& record = editRecord_;
    const QString platform = record.value(QStringLiteral("platform")).toString();
    spotlight_->hide();
    setWindowTitle(tr("Edit %1").arg(record.value(QStringLiteral("name")).toString()));
    addButton_->setText(tr("Save"));
    for (int i = 0; i < platformList_->count(); ++i) {
        const int index = platformList_->item(i)->data(Qt::UserRole).toInt();
        if (mainPlatforms_[index][QStringLiteral("id")].toString() == platform) {
            if (platformList_->currentRow() == i) {
                selectPlatform(index);
            } else {
                platformList_->setCurrentRow(i);
            }
            break;
        }
    }
    platformList_->setEnabled(false);
    searchEdit_->hide();
    nameEdit_->setText(record.value(QStringLiteral("name")).toString());
    const QString server = record.value(QStringLiteral("server")).toString();
    if (!server.isEmpty()) {
        setServerText(server);
    }
    if (record.contains(QStringLiteral("web"))) {
        owncastUrlEdit_->setText(record.value(QStringLiteral("web")).toString());
    }
    const int canvas = sendsCombo_->findData(record.value(QStringLiteral("canvas")).toString() == QLatin1String("vertical")
                                                 ? QStringLiteral("vertical")
                                                 : QStringLiteral("main"));
    if (canvas >= 0) {
        sendsCombo_->setCurrentIndex(canvas);
    }
    const QString ingest = record.value(QStringLiteral("ingest")).toString();
    if (!ingest.isEmpty() && ingestCombo_->findData(ingest) >= 0) {
        ingestCombo_->setCurrentIndex(ingestCombo_->findData(ingest));
    }
    const int audio = audioCombo_->findData(record.value(QStringLiteral("audio_mix")).toString() == QLatin1String("vod_safe")
                                                ? QStringLiteral("vod_safe")
                                                : QStringLiteral("full"));
    audioCombo_->setCurrentIndex(std::max(0, audio));
    visibilityCombo_->setCurrentIndex(std::max(0, visibilityCombo_->findData(record.value(QStringLiteral("privacy")).toString())));
    QJsonObject encode = record.value(QStringLiteral("encode")).toObject();
    if (encode.isEmpty()) {
        encode = QJsonDocument::fromJson(platforms::encodeOverrideText(destinationId_).toUtf8()).object();
    }
    if (!encode.isEmpty()) {
        const int lines = encode.value(QStringLiteral("lines")).toInt();
        const int fps = encode.value(QStringLiteral("fps")).toInt();
        const int kbps = encode.value(QStringLiteral("kbps")).toInt();
        const QString encoder = encode.value(QStringLiteral("encoder")).toString();
        overrideCheck_->setChecked(lines > 0 || fps > 0);
        if (resolutionCombo_->findData(lines) >= 0) {
            resolutionCombo_->setCurrentIndex(resolutionCombo_->findData(lines));
        }
        if (fpsCombo_->findData(fps) >= 0) {
            fpsCombo_->setCurrentIndex(fpsCombo_->findData(fps));
        }
        if (kbps > 0) {
            customKbps_ = kbps;
            bitrateCombo_->setCurrentIndex(1);
        }
        if (!encoder.isEmpty() && encoderCombo_->findData(encoder) >= 0) {
            encoderCombo_->setCurrentIndex(encoderCombo_->findData(encoder));
        }
        advancedButton_->setChecked(kbps > 0 || (!encoder.isEmpty() && encoder != QLatin1String("auto")));
        updateBitrateAdvice();
    }
    // Only a key the core really holds is "kept": one saved on a computer without a keyring is
    // gone after a restart, and the form asks for it again.
    const bool held = platforms::slotHeld(destinationId_, QStringLiteral("stream-key"));
    if (formRows_->shown(keyEdit_) && held) {
        keyEdit_->setPlaceholderText(tr("Kept — leave blank, or paste a new key to replace it"));
        keyNote_->setText((platforms::streamKeysWithoutKeyring()
                               ? tr("Your saved stream key is kept until Tandra Studio closes. Type a new one only to "
                                    "replace it. %1")
                               : tr("Your saved stream key stays in the keychain. Type a new one only to replace it. %1"))
                              .arg(keyNote_->text()));
    } else if (formRows_->shown(keyEdit_) && record.value(QStringLiteral("key_saved")).toBool()) {
        keyEdit_->setPlaceholderText(tr("Paste your stream key again: it is no longer stored"));
    }
    if (platform == QLatin1String("youtube")) {
        studioServer_ = record.value(QStringLiteral("server")).toString();
        ownServer_ = record.value(QStringLiteral("own_server")).toString();
        youtubeMode_ = QStringLiteral("studio");
        ownKeyKept_ = platforms::slotHeld(destinationId_, QStringLiteral("youtube-own-key"));
        {
            const QSignalBlocker blocker(youtubeModeCombo_);
            youtubeModeCombo_->setCurrentIndex(
                std::max(0, youtubeModeCombo_->findData(record.value(QStringLiteral("youtube_mode")).toString())));
        }
        applyYoutubeMode();
    }
}

}  // namespace tandra
