#include "capture/exchange_lists.h"

#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>

#include "capture/capture_lists.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

QString textFromCore(char* text) {
    if (text == nullptr) {
        return {};
    }
    const QString result = QString::fromUtf8(text);
    core_free_string(text);
    return result;
}

}  // namespace

QJsonArray coreJsonArray(char* text) {
    return capture::arrayFromCore(text);
}

QJsonArray listDisplays() {
    return coreJsonArray(core_list_displays());
}

QJsonArray listWindows(const QString& selector, quint32 priority) {
    const QByteArray saved = selector.toUtf8();
    return coreJsonArray(core_window_list(selector.isEmpty() ? nullptr : saved.constData(),
                                          static_cast<int32_t>(priority)));
}

QJsonArray listGames(const QString& selector, quint32 priority) {
    const QByteArray saved = selector.toUtf8();
    return coreJsonArray(core_capture_window_list(
        selector.isEmpty() ? nullptr : saved.constData(), static_cast<int32_t>(priority)));
}

int screenShareMode() {
    const int32_t mode = core_screen_share_mode();
    return mode == 1 || mode == 2 ? mode : 0;
}

QString frontAppUnavailableReason() {
    return textFromCore(core_front_app_unavailable_reason());
}

bool ndiAvailable() {
    return core_ndi_available() == 1;
}

QString ndiStatusText() {
    return textFromCore(core_ndi_status_text());
}

QJsonArray ndiSenders(quint32 waitMs) {
    return coreJsonArray(core_ndi_sources(waitMs));
}

QString ndiAboutText() {
    return QCoreApplication::translate(
        "QObject",
        "<a href=\"https://ndi.video\">About NDI® (ndi.video)</a>. NDI® is a registered "
        "trademark of Vizrt NDI AB.");
}

bool pictureSharingSupported() {
    return core_picture_sharing_supported() == 1;
}

QString spoutLabel() {
    return QStringLiteral("Spout");
}

QStringList spoutSenders() {
    char* text = core_spout_senders();
    QStringList senders;
    if (text == nullptr) {
        return senders;
    }
    for (const QJsonValue& sender : QJsonDocument::fromJson(QByteArray(text)).array()) {
        senders << sender.toString();
    }
    core_free_string(text);
    return senders;
}

void numberDuplicateNames(QList<QPair<QString, QString>>& entries) {
    QHash<QString, int> counts;
    for (const auto& entry : entries) {
        ++counts[entry.second];
    }
    QHash<QString, int> seen;
    for (auto& entry : entries) {
        if (counts.value(entry.second) > 1) {
            const int n = ++seen[entry.second];
            entry.second = QStringLiteral("%1 #%2").arg(entry.second).arg(n);
        }
    }
}

}  // namespace tandra
