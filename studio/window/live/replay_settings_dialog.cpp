#include "window/live/replay_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "window/live/encoder_options.h"

namespace tandra {
namespace {

constexpr int kEstimateDelayMs = 150;

}  // namespace

QComboBox* canvasChoiceBox(const QString& settingsKey) {
    auto* box = new QComboBox();
    box->addItem(QComboBox::tr("Main (landscape)"), QStringLiteral("main"));
    box->addItem(QComboBox::tr("Vertical (portrait)"), QStringLiteral("vertical"));
    box->addItem(QComboBox::tr("Both (two files)"), QStringLiteral("both"));
    box->setToolTip(QComboBox::tr(
        "Both saves two files with matching names; the portrait file ends in -vertical."));
    const int at = box->findData(QSettings().value(settingsKey, QStringLiteral("main")).toString());
    box->setCurrentIndex(at >= 0 ? at : 0);
    return box;
}

ReplaySettingsDialog::ReplaySettingsDialog(CoreClient& core, TandraRenderer* renderer,
                                           QWidget* parent)
    : QDialog(parent), core_(core), renderer_(renderer) {
    setWindowTitle(tr("Replay buffer"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        tr("Keeps the last seconds of what's on air in memory, so Save replay can write them to "
           "a file. It shares the recording's or the stream's encode for that canvas when one is "
           "running."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout();
    canvas_ = canvasChoiceBox(QStringLiteral("replay/canvas"));
    form->addRow(tr("Canvas"), canvas_);
    seconds_ = new QSpinBox();
    seconds_->setRange(5, 300);
    seconds_->setSuffix(tr(" s"));
    seconds_->setValue(QSettings().value(QStringLiteral("replay/seconds"), 30).toInt());
    form->addRow(tr("Keep the last"), seconds_);
    memory_ = new QLabel();
    memory_->setObjectName(QStringLiteral("Muted"));
    memory_->setTextFormat(Qt::PlainText);
    form->addRow(tr("Memory"), memory_);
    layout->addLayout(form);

    apps_ = new QCheckBox(
        tr("Let OBS-compatible apps (Mix It Up, Streamer.bot…) start the replay buffer"));
    apps_->setObjectName(QStringLiteral("ObsAppsStartReplay"));
    apps_->setChecked(core_.readers().collection().value(QStringLiteral("obs_replay_allowed")).toBool());
    apps_->setToolTip(
        tr("Off, apps connected through OBS WebSocket are told the replay buffer isn't available, "
           "as OBS tells them when its replay buffer is turned off. Your own button, Stream Deck, "
           "Touch Portal, Tandra Remote and automations can still start it."));
    layout->addWidget(apps_);

    if (renderer_ && !parseObject(takeCoreString(core_replay_status(renderer_))).isEmpty()) {
        auto* caption = new QLabel(tr("These settings apply the next time the replay buffer starts."));
        caption->setObjectName(QStringLiteral("Caption"));
        caption->setWordWrap(true);
        layout->addWidget(caption);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    estimateTimer_ = new QTimer(this);
    estimateTimer_->setSingleShot(true);
    estimateTimer_->setInterval(kEstimateDelayMs);
    connect(estimateTimer_, &QTimer::timeout, this, &ReplaySettingsDialog::refreshEstimate);
    connect(seconds_, &QSpinBox::valueChanged, estimateTimer_, qOverload<>(&QTimer::start));
    connect(canvas_, &QComboBox::currentIndexChanged, estimateTimer_, qOverload<>(&QTimer::start));
    refreshEstimate();
}

void ReplaySettingsDialog::refreshEstimate() {
    if (!renderer_) {
        memory_->setText(tr("(needs the GPU preview)"));
        return;
    }
    QJsonObject request = encoderOptions();
    request.insert(QStringLiteral("seconds"), seconds_->value());
    request.insert(QStringLiteral("canvas"), canvas_->currentData().toString());
    const QByteArray text = QJsonDocument(request).toJson(QJsonDocument::Compact);
    memory_->setText(replayEstimateText(
        parseObject(takeCoreString(core_replay_estimate(renderer_, core_.handle(), text.constData())))));
}

void ReplaySettingsDialog::apply() {
    QSettings settings;
    settings.setValue(QStringLiteral("replay/seconds"), seconds_->value());
    settings.setValue(QStringLiteral("replay/canvas"), canvas_->currentData().toString());
    const bool allowed = core_.readers().collection().value(QStringLiteral("obs_replay_allowed")).toBool();
    if (apps_->isChecked() != allowed) {
        core_.transact(apps_->isChecked() ? tr("OBS-compatible apps can start the replay buffer")
                                          : tr("OBS-compatible apps can't start the replay buffer"),
                       {QJsonObject{{"cmd", "set_obs_replay_off"}, {"off", !apps_->isChecked()}}});
    }
}

}  // namespace tandra
