#include "mixer/monitor_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "mixer/device_combo.h"
#include "mixer/gain_law.h"
#include "mixer/monitoring.h"
#include "mixer/volume_value.h"

namespace tandra {
namespace {

QString said(const char* text) { return QCoreApplication::translate("MixerPanel", text); }

QDialog* closeOnlyDialog(QWidget* parent, const QString& title, QGridLayout*& grid) {
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(title);
    auto* box = new QVBoxLayout(dialog);
    grid = new QGridLayout;
    box->addLayout(grid);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    box->addWidget(buttons);
    return dialog;
}

void sendAudio(CoreClient& client, const QString& sourceId, const QString& field,
               const QJsonValue& value, const QString& label) {
    client.transact(label, QJsonArray{QJsonObject{
                               {"cmd", "set_audio"},
                               {"source", sourceId},
                               {"field", QJsonObject{{"field", field}, {"value", value}}}}});
}

}  // namespace

void addMonitorVolumeRow(QGridLayout* grid, int row, double amplitude,
                         std::function<void(double)> changed) {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, kFaderTop);
    slider->setValue(positionFromGain(gainFromAmplitude(amplitude)));
    slider->setAccessibleName(said("Volume for monitor bus %1").arg(row + 1));
    auto* value = new VolumeValue(1);
    value->setValue(gainFromAmplitude(amplitude));
    grid->addWidget(slider, row, 2);
    grid->addWidget(value, row, 3);
    auto callback = std::make_shared<std::function<void(double)>>(std::move(changed));
    QObject::connect(slider, &QSlider::valueChanged, value, [slider, value, callback](int p) {
        value->setValue(gainFromPosition(p));
        if (!slider->isSliderDown()) {
            (*callback)(amplitudeFromGain(gainFromPosition(p)));
        }
    });
    QObject::connect(slider, &QSlider::sliderReleased, value, [slider, callback] {
        (*callback)(amplitudeFromGain(gainFromPosition(slider->value())));
    });
    QObject::connect(value, &VolumeValue::typed, slider,
                     [slider, value, callback](const QJsonValue& gain) {
                         const QSignalBlocker block(slider);
                         slider->setValue(positionFromGain(gain));
                         value->setValue(gain);
                         (*callback)(amplitudeFromGain(gain));
                     });
}

QDialog* makeMonitorBusesDialog(QWidget* parent, CoreClient& client,
                                std::function<void()> busesChanged) {
    QGridLayout* grid = nullptr;
    QDialog* dialog = closeOnlyDialog(parent, said("Audio settings"), grid);
    auto changed = std::make_shared<std::function<void()>>(std::move(busesChanged));
    for (int bus = 1; bus <= 4; ++bus) {
        const QJsonObject setting = CoreClient::monitorBus(bus);
        auto* enabled = new QCheckBox(said("Monitor bus %1").arg(bus), dialog);
        enabled->setChecked(setting.value("enabled").toBool(false));
        grid->addWidget(enabled, bus - 1, 0);
        auto* devices = new DeviceCombo(dialog);
        fillDeviceCombo(devices, setting.value("device").toString());
        devices->setBeforePopup([devices, bus] {
            fillDeviceCombo(devices, CoreClient::monitorBus(bus).value("device").toString());
        });
        grid->addWidget(devices, bus - 1, 1);
        addMonitorVolumeRow(grid, bus - 1, setting.value("volume").toDouble(1.0),
                            [&client, bus](double volume) {
                                client.setMonitorBus(bus, QJsonObject{{"volume", volume}});
                            });
        QObject::connect(enabled, &QCheckBox::toggled, dialog, [&client, bus, changed](bool on) {
            client.setMonitorBus(bus, QJsonObject{{"enabled", on}});
            (*changed)();
        });
        QObject::connect(devices, &QComboBox::activated, dialog,
                         [&client, bus, devices, changed](int index) {
                             client.setMonitorBus(
                                 bus, QJsonObject{{"device", devices->itemData(index).toString()}});
                             (*changed)();
                         });
    }
    auto* onAir = new QCheckBox(said("Headphones play only what's on air"), dialog);
    onAir->setObjectName("HeadphonesOnAir");
    onAir->setChecked(CoreClient::headphonesOnAir());
    onAir->setToolTip(
        said("A monitored source is heard in your headphones only while a scene on air has it, "
             "fading with the transition, so you hear what viewers hear. The Studio-mode preview "
             "isn't on air. A source set to Always or Only while on air in its headphones menu "
             "keeps its own choice."));
    grid->addWidget(onAir, 4, 0, 1, 4);
    QObject::connect(onAir, &QCheckBox::toggled, dialog,
                     [&client](bool on) { client.setHeadphonesOnAir(on); });
    return dialog;
}

QDialog* makeMonitorSendsDialog(QWidget* parent, CoreClient& client, const QString& sourceId) {
    const QJsonObject source = client.readers().source(sourceId);
    const QJsonObject audio = source.value("audio").toObject();
    QGridLayout* grid = nullptr;
    QDialog* dialog = closeOnlyDialog(
        parent, said("Advanced Audio Properties — %1").arg(source.value("name").toString()), grid);
    const QList<double> sends = monitorSends(audio);
    for (int bus = 1; bus <= 4; ++bus) {
        grid->addWidget(new QLabel(said("Monitor bus %1").arg(bus), dialog), bus - 1, 0);
        addMonitorVolumeRow(grid, bus - 1, sends.value(bus - 1),
                            [&client, sourceId, bus](double level) {
                                sendAudio(client, sourceId, "monitor_send",
                                          QJsonObject{{"bus", bus}, {"level", level}},
                                          said("Monitor send"));
                            });
    }
    grid->addWidget(new QLabel(said("Heard in headphones"), dialog), 4, 0);
    auto* when = new QComboBox(dialog);
    when->setObjectName("MonitorWhen");
    const QStringList keys = monitorWhenKeys();
    for (int i = 0; i < keys.size(); ++i) {
        when->addItem(monitorWhenText(i, CoreClient::headphonesOnAir()), keys[i]);
    }
    when->setToolTip(said("Only while on air: heard only while a scene on air has it, fading with "
                          "the transition, as viewers hear it."));
    when->setCurrentIndex(
        static_cast<int>(std::max<qsizetype>(
            0, keys.indexOf(audio.value("monitor_when").toString(QStringLiteral("setting"))))));
    grid->addWidget(when, 4, 2, 1, 2);
    QObject::connect(when, &QComboBox::activated, dialog, [&client, sourceId, when](int index) {
        sendAudio(client, sourceId, "monitor_when", when->itemData(index).toString(),
                  said("Heard in headphones"));
    });
    grid->addWidget(new QLabel(said("Sync offset"), dialog), 5, 0);
    auto* sync = new QSpinBox(dialog);
    sync->setObjectName("SyncOffset");
    sync->setRange(0, 2000);
    sync->setSingleStep(10);
    sync->setSuffix(said(" ms"));
    sync->setValue(static_cast<int>(
        std::round(std::clamp(audio.value("sync_offset").toDouble(0.0), 0.0, 2.0) * 1000.0)));
    sync->setToolTip(
        said("Delays this source's sound so it lines up with the picture, for example a capture "
             "card whose sound arrives early. Viewers, recordings and your headphones all hear "
             "the delayed sound."));
    grid->addWidget(sync, 5, 2, 1, 2);
    QObject::connect(sync, &QSpinBox::editingFinished, dialog, [&client, sourceId, sync] {
        sendAudio(client, sourceId, "sync_offset", sync->value() / 1000.0, said("Sync offset"));
    });
    return dialog;
}

}  // namespace tandra
