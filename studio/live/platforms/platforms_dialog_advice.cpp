// What the destination form advises: the resolutions and frame rates the platform takes, the
// bitrate range the core recommends, the summary of the encode that will be sent, ingest and
// canvas notes, and what the chosen audio means for live viewers and the VOD.

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "live/platforms/platform_core.h"
#include "live/platforms/platforms_dialog.h"
#include "widgets/form_rows.h"

namespace tandra {

QByteArray PlatformsDialog::encodeOverrideJson() const {
    QJsonObject encode;
    if (overrideCheck_->isChecked()) {
        if (resolutionCombo_->currentData().toInt() > 0) {
            encode.insert(QStringLiteral("lines"), resolutionCombo_->currentData().toInt());
        }
        if (fpsCombo_->currentData().toInt() > 0) {
            encode.insert(QStringLiteral("fps"), fpsCombo_->currentData().toInt());
        }
    }
    if (bitrateCombo_->currentData().toString() == QLatin1String("custom") && bitrateSpin_->value() > 0) {
        encode.insert(QStringLiteral("kbps"), bitrateSpin_->value());
    }
    const QString encoder = encoderCombo_->currentData().toString();
    if (!encoder.isEmpty() && encoder != QLatin1String("auto")) {
        encode.insert(QStringLiteral("encoder"), encoder);
    }
    return encode.isEmpty() ? QByteArray() : QJsonDocument(encode).toJson(QJsonDocument::Compact);
}

void PlatformsDialog::fillResolutionChoices() {
    if (platformIndex_ < 0) {
        return;
    }
    const QJsonObject entry = currentEntry();
    const int maxHeight = entry.value(QStringLiteral("max_height")).toInt(2160);
    const int maxFps = entry.value(QStringLiteral("max_fps")).toInt(60);
    const int lines = resolutionCombo_->currentData().toInt();
    const int fps = fpsCombo_->currentData().toInt();
    const QSignalBlocker resolutionBlocker(resolutionCombo_);
    const QSignalBlocker fpsBlocker(fpsCombo_);
    resolutionCombo_->clear();
    fpsCombo_->clear();
    resolutionCombo_->addItem(tr("Recommended resolution"), 0);
    for (int height : {720, 1080, 1440, 2160}) {
        if (height <= maxHeight) {
            resolutionCombo_->addItem(tr("%1p").arg(height), height);
        }
    }
    fpsCombo_->addItem(tr("Recommended frame rate"), 0);
    for (int rate : {24, 30, 48, 60}) {
        if (rate <= maxFps) {
            fpsCombo_->addItem(tr("%1 fps").arg(rate), rate);
        }
    }
    if (lines > 0 && resolutionCombo_->findData(lines) >= 0) {
        resolutionCombo_->setCurrentIndex(resolutionCombo_->findData(lines));
    }
    if (fps > 0 && fpsCombo_->findData(fps) >= 0) {
        fpsCombo_->setCurrentIndex(fpsCombo_->findData(fps));
    }
    resolutionCombo_->setEnabled(overrideCheck_->isChecked());
    fpsCombo_->setEnabled(overrideCheck_->isChecked());
}

QJsonObject PlatformsDialog::adviceFor(const QByteArray& overrideText) const {
    const bool vertical = sendsCombo_->currentData().toString() == QLatin1String("vertical");
    const QJsonObject entry = shownEntry();
    QJsonObject request{{"platform", entry.value(QStringLiteral("id")).toString()},
                        {"canvas", vertical ? QStringLiteral("vertical") : QStringLiteral("main")},
                        {"width", vertical ? verticalWidth_ : mainWidth_},
                        {"height", vertical ? verticalHeight_ : mainHeight_},
                        {"fps", vertical ? verticalFps_ : mainFps_}};
    if (!currentIngestId().isEmpty()) {
        request.insert(QStringLiteral("ingest"), currentIngestId());
    }
    if (!overrideText.isEmpty()) {
        request.insert(QStringLiteral("encode"), QJsonDocument::fromJson(overrideText).object());
    }
    return platforms::encodeAdvice(request);
}

void PlatformsDialog::updateBitrateAdvice() {
    if (platformIndex_ < 0) {
        return;
    }
    const bool vertical = sendsCombo_->currentData().toString() == QLatin1String("vertical");
    const QJsonObject entry = shownEntry();
    QJsonObject resolution;
    if (overrideCheck_->isChecked()) {
        if (resolutionCombo_->currentData().toInt() > 0) {
            resolution.insert(QStringLiteral("lines"), resolutionCombo_->currentData().toInt());
        }
        if (fpsCombo_->currentData().toInt() > 0) {
            resolution.insert(QStringLiteral("fps"), fpsCombo_->currentData().toInt());
        }
    }
    const QJsonObject advice =
        adviceFor(resolution.isEmpty() ? QByteArray() : QJsonDocument(resolution).toJson(QJsonDocument::Compact));
    const int recommended = advice.value(QStringLiteral("recommended_kbps")).toInt(0);
    const int most = std::max(1, advice.value(QStringLiteral("max_kbps")).toInt(1));
    const int least = std::min(advice.value(QStringLiteral("min_kbps")).toInt(500), most);
    {
        const QSignalBlocker comboBlocker(bitrateCombo_);
        const QSignalBlocker sliderBlocker(bitrateSlider_);
        const QSignalBlocker spinBlocker(bitrateSpin_);
        bitrateCombo_->setItemText(0, recommended < 1 ? tr("Recommended") : tr("Recommended (%1 kbps)").arg(recommended));
        if (customKbps_ < 1) {
            customKbps_ = recommended >= 1 ? recommended : least;
        }
        const int shown = std::max(least, std::min(most, customKbps_));
        bitrateSlider_->setRange(least, most);
        bitrateSpin_->setRange(least, most);
        bitrateSlider_->setValue(shown);
        bitrateSpin_->setValue(shown);
    }
    const bool custom = bitrateCombo_->currentData().toString() == QLatin1String("custom");
    bitrateSlider_->setEnabled(custom);
    bitrateSpin_->setEnabled(custom);
    const QString name = entry.value(QStringLiteral("name")).toString();
    bitrateNote_->setText(custom ? tr("%1 kbps of %2 kbps at most on %3 (at least %4).")
                                       .arg(bitrateSpin_->value())
                                       .arg(most)
                                       .arg(name)
                                       .arg(least)
                                 : tr("%1 takes up to %2 kbps here.").arg(name).arg(most));
    const QByteArray override = encodeOverrideJson();
    const QJsonObject sent = override.isEmpty() ? advice : adviceFor(override);
    const QString summary = sent.value(QStringLiteral("summary")).toString();
    if (summary.isEmpty()) {
        getsLabel_->clear();
        getsLabel_->hide();
    } else {
        getsLabel_->setText(QStringLiteral("<b>%1:</b> %2")
                                .arg(override.isEmpty() ? tr("Recommended") : tr("Sending"), summary.toHtmlEscaped()));
        getsLabel_->show();
    }
    const QJsonArray ingests = entry.value(QStringLiteral("ingests")).toArray();
    QString ingestText;
    if (ingests.size() >= 2 && ingestCombo_->currentIndex() == 0) {
        const QJsonObject last = ingests.last().toObject();
        const QJsonObject current = currentEntry();
        int ingestMost = 0;
        for (const QJsonValue& rate : current.value(QStringLiteral("kbps")).toArray()) {
            ingestMost = std::max(ingestMost, rate[QStringLiteral("kbps")].toInt());
        }
        if (custom && ingestMost < bitrateSpin_->value()) {
            ingestText = tr("Asking for more than %1 kbps here? Streams on this ingest are reported held near that: pick "
                            "%2 above, up to %3p at %4 kbps.")
                             .arg(ingestMost)
                             .arg(last.value(QStringLiteral("name")).toString())
                             .arg(last.value(QStringLiteral("max_height")).toInt())
                             .arg(last.value(QStringLiteral("max_kbps")).toInt());
        } else {
            ingestText = tr("For more than %1p or %2 kbps, pick %3: up to %4p at %5 kbps.")
                             .arg(current.value(QStringLiteral("max_height")).toInt())
                             .arg(ingestMost)
                             .arg(last.value(QStringLiteral("name")).toString())
                             .arg(last.value(QStringLiteral("max_height")).toInt())
                             .arg(last.value(QStringLiteral("max_kbps")).toInt());
        }
    } else if (ingests.size() >= 2) {
        ingestText = tr("Paste the Stream URL and key from %1, not the classic Go Live page.").arg(ingestCombo_->currentText());
    }
    ingestNote_->setText(ingestText);
    setRowVisible(ingestNote_, ingests.size() >= 2 && !ingestText.isEmpty());
    sendsNote_->setText(vertical ? entry.value(QStringLiteral("canvas_note")).toString() : QString());
    setRowVisible(sendsNote_, formRows_->shown(sendsCombo_) && !sendsNote_->text().isEmpty());
}

void PlatformsDialog::updateAudioNote() {
    const bool vodSafe = audioCombo_->currentData().toString() == QLatin1String("vod_safe");
    const char* text = nullptr;
    if (vodSafe) {
        text = isTwitch_ ? QT_TRANSLATE_NOOP("DestinationAudio",
                                             "Live viewers on Twitch won't hear your Live-only sources (music, alerts). "
                                             "Twitch doesn't need this: Tandra already sends it a separate VOD track "
                                             "without them, so Full stream mix keeps them live and still out of the VOD.")
                         : QT_TRANSLATE_NOOP("DestinationAudio",
                                             "Live viewers on this platform won't hear your Live-only sources (music, "
                                             "alerts you've marked Live only). They're left out to keep them out of this "
                                             "platform's VOD.");
    } else {
        text = isTwitch_ ? QT_TRANSLATE_NOOP("DestinationAudio",
                                             "Sends everything on your stream, so live viewers hear your music and "
                                             "alerts. Your Twitch VOD still leaves out Live-only sources: Tandra sends "
                                             "Twitch a separate VOD track without them.")
                         : QT_TRANSLATE_NOOP("DestinationAudio",
                                             "Sends everything on your stream. Pick Without Live-only sources to keep "
                                             "music and alerts you've marked Live only out of this platform's VOD; live "
                                             "viewers won't hear them then either.");
    }
    audioNote_->setText(QCoreApplication::translate("DestinationAudio", text));
}

}  // namespace tandra
