#include "window/live/recording_settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "settings/recordings_folder_picker.h"
#include "window/live/encoder_options.h"
#include "window/live/replay_settings_dialog.h"

namespace tandra {

RecordingSettingsDialog::RecordingSettingsDialog(CoreClient& core, QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Recording"));
    setMinimumWidth(480);
    QSettings settings;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 22, 24, 18);
    layout->setSpacing(12);
    auto* title = new QLabel(tr("Recording"));
    title->setObjectName(QStringLiteral("DialogTitle"));
    layout->addWidget(title);
    auto* intro = new QLabel(
        tr("Where recordings go, and which encoder they and the replay buffer use. Automatic "
           "follows Settings › Graphics cards › Encode on (by default your graphics card's "
           "encoder, and x264 when there isn't one); x264 always uses x264, the software encoder, "
           "whatever hardware you have."));
    intro->setObjectName(QStringLiteral("Muted"));
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout();
    // A folder chosen here is checked at once and stored with the rest on OK.
    folder_ = new RecordingsFolderPicker(core, false);
    form->addRow(tr("Folder"), folder_);
    canvas_ = canvasChoiceBox(QStringLiteral("recording/canvas"));
    form->addRow(tr("Canvas"), canvas_);
    encoder_ = new QComboBox();
    encoder_->addItem(tr("Automatic (hardware first)"), QStringLiteral("auto"));
    encoder_->addItem(tr("x264 (software)"), QStringLiteral("x264"));
    encoder_->setCurrentIndex(
        settings.value(QStringLiteral("recording/encoder")).toString() == QLatin1String("x264") ? 1 : 0);
    form->addRow(tr("Encoder"), encoder_);
    vodTrack_ = new QCheckBox(tr("Also record a VOD-safe sound track"));
    vodTrack_->setToolTip(tr("A second sound track without the sources marked Live only (and "
                             "without the music a Soundtrack Splitter takes out): upload that one "
                             "as your VOD."));
    vodTrack_->setChecked(settings.value(QStringLiteral("recording/vod_track"), false).toBool());
    form->addRow(QString(), vodTrack_);
    layout->addLayout(form);

    auto* section = new QLabel(tr("X264"));
    section->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(section);
    settings.beginGroup(QStringLiteral("recording/x264"));
    auto* x264 = new QFormLayout();
    preset_ = x264OptionCombo({"ultrafast", "superfast", "veryfast", "faster", "fast", "medium",
                               "slow", "slower", "veryslow"},
                              settings.value(QStringLiteral("preset"), QStringLiteral("veryfast")).toString(), {});
    x264->addRow(tr("Preset"), preset_);
    rateControl_ = new QComboBox();
    rateControl_->addItem(tr("Constant bitrate (CBR)"), QStringLiteral("cbr"));
    rateControl_->addItem(tr("Average bitrate (VBR)"), QStringLiteral("vbr"));
    rateControl_->addItem(tr("Constant quality (CRF)"), QStringLiteral("crf"));
    const int rate = rateControl_->findData(
        settings.value(QStringLiteral("rate_control"), QStringLiteral("cbr")).toString());
    rateControl_->setCurrentIndex(rate >= 0 ? rate : 0);
    x264->addRow(tr("Rate control"), rateControl_);
    crf_ = new QDoubleSpinBox();
    crf_->setRange(0, 51);
    crf_->setDecimals(1);
    crf_->setValue(settings.value(QStringLiteral("crf"), 23).toDouble());
    x264->addRow(tr("Quality (CRF)"), crf_);
    const auto followRate = [this] {
        crf_->setEnabled(rateControl_->currentData().toString() == QLatin1String("crf"));
    };
    connect(rateControl_, &QComboBox::currentIndexChanged, this, followRate);
    followRate();
    tune_ = x264OptionCombo({"film", "animation", "grain", "stillimage", "fastdecode", "zerolatency"},
                            settings.value(QStringLiteral("tune")).toString(), tr("None"));
    x264->addRow(tr("Tune"), tune_);
    profile_ = x264OptionCombo({"main", "high", "baseline"},
                               settings.value(QStringLiteral("profile"), QStringLiteral("main")).toString(), {});
    x264->addRow(tr("Profile"), profile_);
    bframes_ = new QSpinBox();
    bframes_->setRange(0, 16);
    bframes_->setValue(settings.value(QStringLiteral("bframes"), 0).toInt());
    x264->addRow(tr("B-frames"), bframes_);
    settings.endGroup();
    layout->addLayout(x264);
    auto* caption = new QLabel(
        tr("x264 runs as its own program beside Tandra Studio (tandra-x264, GPL; Help › About "
           "Tandra Studio has its license and source). Recordings use all of these options. Live "
           "streams use the preset, profile, tune and B-frames, but keep each destination's own "
           "bitrate. Streams to Orbisk and other WHIP servers never use B-frames. WHIP stays on "
           "the Main profile, and Quillet always adds low-latency tuning."));
    caption->setObjectName(QStringLiteral("Caption"));
    caption->setWordWrap(true);
    layout->addWidget(caption);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString RecordingSettingsDialog::apply() {
    QSettings settings;
    QString error;
    error = folder_->commit();
    settings.setValue(QStringLiteral("recording/canvas"), canvas_->currentData().toString());
    settings.setValue(QStringLiteral("recording/encoder"), encoder_->currentData().toString());
    settings.setValue(QStringLiteral("recording/vod_track"), vodTrack_->isChecked());
    settings.beginGroup(QStringLiteral("recording/x264"));
    settings.setValue(QStringLiteral("preset"), preset_->currentData().toString());
    settings.setValue(QStringLiteral("rate_control"), rateControl_->currentData().toString());
    settings.setValue(QStringLiteral("crf"), crf_->value());
    settings.setValue(QStringLiteral("tune"), tune_->currentData().toString());
    settings.setValue(QStringLiteral("profile"), profile_->currentData().toString());
    settings.setValue(QStringLiteral("bframes"), bframes_->value());
    settings.endGroup();
    return error;
}

}  // namespace tandra
