#include "sources/packages/package_channel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QStandardPaths>

#include <cmath>

#include "core/core_string.h"
#include "core/optional_core_entry.h"

namespace tandra {
namespace {

PackageChannel& channel() {
    static PackageChannel stand_in;
    return stand_in;
}

QString text(const char* source) {
    return QCoreApplication::translate("QObject", source);
}

}  // namespace

void setPackageChannel(PackageChannel replacement) {
    channel() = std::move(replacement);
}

namespace {

using BundleEntry = char*(TandraCore*, const char*);

BundleEntry* bundleEntry() {
    static BundleEntry* const entry = optionalCoreEntry<BundleEntry>("core_bundle_request");
    return entry;
}

}  // namespace

bool packagesAvailable() {
    return channel() || bundleEntry() != nullptr;
}

QString packagesUnavailableText() {
    return text("Opening and writing packages is not available yet");
}

QJsonObject coreBundleRequest(TandraCore* core, const QJsonObject& request) {
    if (channel()) {
        return channel()(core, request);
    }
    BundleEntry* entry = bundleEntry();
    if (entry == nullptr) {
        return QJsonObject{{"error", packagesUnavailableText()}};
    }
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    const QByteArray answer = takeCoreString(entry(core, body.constData()));
    return parseObject(answer.isEmpty() ? QByteArray("{}") : answer);
}

QString packageKindName(const QString& kind) {
    if (kind == QLatin1String("tandra.scenes")) return text("Scene collection");
    if (kind == QLatin1String("tandra.profile")) return text("Settings profile");
    if (kind == QLatin1String("tandra.theme")) return text("Theme");
    if (kind == QLatin1String("tandra.preset")) return text("Preset");
    if (kind == QLatin1String("tandra.backup")) return text("Backup");
    if (kind == QLatin1String("tandra.plugin")) return text("Plugin");
    return kind;
}

QString packageActionLabel(const QString& kind) {
    if (kind == QLatin1String("tandra.profile")) return text("Apply settings");
    if (kind == QLatin1String("tandra.theme") || kind == QLatin1String("tandra.plugin")) {
        return text("Install");
    }
    if (kind == QLatin1String("tandra.preset")) return text("Add to collection");
    if (kind == QLatin1String("tandra.backup")) return text("Restore");
    return text("Import");
}

QString defaultPackageFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString sizeText(double bytes) {
    constexpr double kb = 1024.0;
    constexpr double mb = kb * 1024.0;
    constexpr double gb = mb * 1024.0;
    if (bytes < kb) {
        return text("%1 bytes").arg(static_cast<qint64>(bytes));
    }
    if (bytes < mb) {
        return text("%1 KB").arg(static_cast<qint64>(std::round(bytes / kb)));
    }
    if (bytes < gb) {
        const double value = bytes / mb;
        return text("%1 MB").arg(value < 10 ? QString::number(value, 'f', 1)
                                            : QString::number(static_cast<qint64>(std::round(value))));
    }
    return text("%1 GB").arg(QString::number(bytes / gb, 'f', 1));
}

QJsonObject settingsSnapshot() {
    QSettings settings;
    QJsonObject out;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        switch (value.typeId()) {
        case QMetaType::Bool:
            out.insert(key, value.toBool());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            out.insert(key, value.toLongLong());
            break;
        case QMetaType::Double:
            out.insert(key, value.toDouble());
            break;
        case QMetaType::QStringList:
            out.insert(key, QJsonArray::fromStringList(value.toStringList()));
            break;
        case QMetaType::QByteArray:
            out.insert(key, QString::fromUtf8(value.toByteArray()));
            break;
        default:
            out.insert(key, value.toString());
        }
    }
    return out;
}

}  // namespace tandra
