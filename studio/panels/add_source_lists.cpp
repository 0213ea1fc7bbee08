#include "panels/add_source_lists.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/device_requests.h"

namespace tandra {
namespace {

QJsonArray coreArray(char* text) {
    return QJsonDocument::fromJson(takeCoreString(text)).array();
}

QList<AudioDeviceEntry> devicesWith(const QJsonArray& devices, const char* direction) {
    QList<AudioDeviceEntry> entries;
    for (const QJsonValue& value : devices) {
        const QJsonObject device = value.toObject();
        const QString id = device.value("id").toString();
        if (id.isEmpty() || !device.value(QLatin1String(direction)).toBool(false) ||
            (qstrcmp(direction, "input") == 0 && id.endsWith(QLatin1String(".monitor")))) {
            continue;
        }
        const QString name = device.value("name").toString();
        entries.append({id, name.isEmpty() ? id : name});
    }
    return entries;
}

}  // namespace

QList<AudioDeviceEntry> microphoneList(const QJsonArray& devices) {
    return devicesWith(devices, "input");
}

QList<AudioDeviceEntry> outputDeviceList(const QJsonArray& devices) {
    return devicesWith(devices, "output");
}

AddSourceLists systemAddSourceLists(QWidget* parent) {
    AddSourceLists lists;
    lists.displays = [] { return coreArray(core_list_displays()); };
    lists.serviceOverlays = [] {
        const QJsonDocument answer = QJsonDocument::fromJson(
            takeCoreString(core_stream_info_request("orbisk_overlays", "")));
        return answer.isArray() ? QJsonObject{{"list", answer.array()}} : answer.object();
    };
    lists.pluginTypes = [] { return pluginSourceTypes(true); };
    lists.windows = [] { return coreArray(core_window_list(nullptr, 0)); };
    lists.cameras = [] {
        QJsonArray cameras;
        for (const QJsonValue& value : coreArray(core_capture_devices())) {
            const QJsonObject device = value.toObject();
            cameras.append(QJsonObject{{"id", device.value("id")}, {"name", device.value("name")}});
        }
        return cameras;
    };
    lists.audioDevices = [] { return audioDeviceList(); };
    lists.inputOverlayLayout = [](const QString& path) {
        return QJsonDocument::fromJson(
                   takeCoreString(core_input_overlay_preset(path.toUtf8().constData())))
            .object();
    };
    lists.warn = [parent](const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };
    lists.inform = [parent](const QString& title, const QString& text) {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    };
    lists.inputStatus = [] {
        return QJsonDocument::fromJson(takeCoreString(core_input_status())).object();
    };
    lists.openFile = [parent](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, title, QString(), filter);
    };
    lists.openFiles = [parent](const QString& title, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, title, QString(), filter);
    };
    lists.openFolder = [parent](const QString& title) {
        return QFileDialog::getExistingDirectory(parent, title);
    };
    lists.askUrl = [parent] {
        bool ok = false;
        const QString url =
            QInputDialog::getText(parent, QObject::tr("Web page"), QObject::tr("Address"),
                                  QLineEdit::Normal, QStringLiteral("https://"), &ok)
                .trimmed();
        return ok ? url : QString();
    };
    lists.askWebPageSound = [parent] {
        QMessageBox box(QMessageBox::Question, QObject::tr("Web page sound"),
                        QObject::tr("Does this web page play audio?"), QMessageBox::NoButton,
                        parent);
        box.setInformativeText(QObject::tr(
            "Choose Yes for alerts, Sounds & Stickers, or anything that makes sound — it joins "
            "the mixer with its own volume slider. Choose No for a silent overlay."));
        QPushButton* yes = box.addButton(QObject::tr("Yes, it has sound"), QMessageBox::YesRole);
        box.addButton(QObject::tr("No, picture only"), QMessageBox::NoRole);
        box.setDefaultButton(yes);
        box.exec();
        return box.clickedButton() == yes;
    };
    return lists;
}

}  // namespace tandra
