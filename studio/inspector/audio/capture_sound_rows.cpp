#include "inspector/audio/capture_sound_rows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>

#include "core/core_client.h"
#include "inspector/audio/source_status_line.h"
#include "inspector/typed_values.h"
#include "mixer/apps/application_audio_picker.h"
#include "mixer/apps/application_audio_popup.h"
#include "theme/theme_manager.h"

namespace tandra {

QJsonObject soundApplication(const QJsonObject& source) {
    return recordValues(source).value("sound_application").toObject().value("v").toObject();
}

QString hearingText(const QJsonArray& levels, const QString& sourceId) {
    for (const QJsonValue& value : levels) {
        const QJsonObject entry = value.toObject();
        if (entry.value("source").toString() != sourceId) {
            continue;
        }
        QString text = entry.value("hearing").toString();
        if (text.isEmpty()) {
            text = applicationAudioStateText(entry);
        }
        if (!text.isEmpty()) {
            return text;
        }
        break;
    }
    return CaptureSoundRows::tr("Waiting…");
}

CaptureSoundRows::CaptureSoundRows(CoreClient& client, const QString& sourceId, QFormLayout* block,
                                   const ApplicationSources& sources)
    : QObject(block->parentWidget()), client_(client), sourceId_(sourceId), block_(block) {
    QWidget* host = block->parentWidget();
    soundFrom_ = new QComboBox(host);
    soundFrom_->setObjectName(QStringLiteral("CaptureSoundFrom"));
    soundFrom_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    soundFrom_->addItem(tr("Automatic"), QStringLiteral("auto"));
    soundFrom_->setItemData(0, tr("The sound of the game this capture shows, found by itself"),
                            Qt::ToolTipRole);
    soundFrom_->addItem(tr("One app"), QStringLiteral("app"));
    soundFrom_->setItemData(
        1, tr("One app's sound, picked from the same list as Application audio"), Qt::ToolTipRole);
    block->addRow(tr("Sound from"), soundFrom_);
    connect(soundFrom_, &QComboBox::activated, this, &CaptureSoundRows::chooseSoundFrom);

    ThemeManager& theme = ThemeManager::instance();
    picker_ = new ApplicationAudioPicker(sources, theme.icon(QStringLiteral("refresh-cw")),
                                         theme.icon(QStringLiteral("app-window")),
                                         theme.icon(QStringLiteral("search")), host);
    picker_->setObjectName(QStringLiteral("CaptureSoundApp"));
    picker_->hideModeRow();
    picker_->hideStatusRow();
    picker_->setIdentity(soundApplication(client_.readers().source(sourceId_)));
    picker_->setSource(sourceId_, [this](const QJsonObject& identity) {
        client_.setSoundApplication(sourceId_, identity);
    });
    // The app list of a source that goes away closes with it.
    connect(picker_, &ApplicationAudioPicker::windowOpened, this,
            [this](ApplicationAudioPopup* window) {
                const QPointer<ApplicationAudioPopup> popup(window);
                connect(&client_, &CoreClient::changed, popup, [this, popup] {
                    if (popup && client_.readers().source(sourceId_).isEmpty()) {
                        popup->close();
                    }
                });
            });
    block->addRow(QString(), picker_);

    hearing_ = new QLabel(host);
    hearing_->setObjectName(QStringLiteral("Muted"));
    hearing_->setWordWrap(true);
    hearing_->setTextFormat(Qt::PlainText);
    block->addRow(tr("Hearing"), hearing_);
    // Ends with the label, so it never reads for a form that is gone.
    auto* poll = new QTimer(hearing_);
    poll->setInterval(500);
    connect(poll, &QTimer::timeout, this, &CaptureSoundRows::updateHearing);
    poll->start();
    updateHearing();

    connect(&client_, &CoreClient::changed, this, &CaptureSoundRows::refresh);
    refresh();
}

QComboBox* CaptureSoundRows::soundFrom() const {
    return soundFrom_;
}

ApplicationAudioPicker* CaptureSoundRows::picker() const {
    return picker_;
}

QLabel* CaptureSoundRows::hearing() const {
    return hearing_;
}

void CaptureSoundRows::refresh() {
    if (!soundFrom_ || !picker_) {
        return;
    }
    const QJsonObject stored = soundApplication(client_.readers().source(sourceId_));
    // An app list opened for this source keeps "One app" until something is picked.
    const ApplicationAudioPopup* open = ApplicationAudioPopup::current();
    const bool listOpen = open != nullptr && open->isVisible() && open->ownerKey() == sourceId_ &&
                          soundFrom_->currentData().toString() == "app";
    const bool app = !stored.isEmpty() || listOpen;
    if (!soundFrom_->hasFocus()) {
        const QSignalBlocker quiet(soundFrom_);
        soundFrom_->setCurrentIndex(soundFrom_->findData(app ? "app" : "auto"));
    }
    showPicker(soundFrom_->currentData().toString() == "app");
    if (!stored.isEmpty() || !listOpen) {
        picker_->setIdentity(stored);
    }
}

void CaptureSoundRows::chooseSoundFrom(int index) {
    const bool app = soundFrom_->itemData(index).toString() == "app";
    showPicker(app);
    const QJsonObject stored = soundApplication(client_.readers().source(sourceId_));
    if (app && stored.isEmpty()) {
        // Nothing is sent until an app is picked.
        picker_->openPicker();
    } else if (!app && !stored.isEmpty()) {
        client_.setSoundApplication(sourceId_, {});
    }
}

void CaptureSoundRows::showPicker(bool shown) {
    if (block_ && picker_) {
        block_->setRowVisible(picker_, shown);
    }
}

void CaptureSoundRows::updateHearing() {
    if (!hearing_) {
        return;
    }
    const QString text = hearingText(client_.audioLevels(), sourceId_);
    if (hearing_->text() != text) {
        hearing_->setText(text);
    }
}

}  // namespace tandra
