#pragma once
// One camera or capture card, and one audio endpoint, as the device lists hold them.

#include <QJsonObject>
#include <QString>

namespace tandra {

struct CaptureDevice {
    // The system's device path or id.
    QString id{};
    QString name{};
    // "USB", "PCIe", "NDI", "virtual camera" or another word, possibly empty.
    QString kind{};
    qint32 instance{0};
    QString label{};
    // The text choosers show.
    QString displayText{};
    QString about{};
    QString tooltip{};
    // What still names the same physical device when the system renames or moves it.
    QJsonObject identity{};
};

struct AudioDevice {
    QString id{};
    // The shown name, numbered when shared.
    QString name{};
    QJsonObject identity{};
};

}  // namespace tandra
