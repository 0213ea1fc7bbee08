#include "theme/core_theme_bundles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdint>

#include "core/optional_core_entry.h"
#include "theme/engine/theme_list.h"

struct TandraCore;

namespace tandra {
namespace {

using ReadBundleEntry = char*(const uint8_t*, uint64_t);
using BundleRequestEntry = char*(TandraCore*, const char*);
using FreeStringEntry = void(char*);

ReadBundleEntry* readBundleEntry() {
    static ReadBundleEntry* const entry = optionalCoreEntry<ReadBundleEntry>("core_read_theme_bundle");
    return entry;
}

BundleRequestEntry* bundleRequestEntry() {
    static BundleRequestEntry* const entry = optionalCoreEntry<BundleRequestEntry>("core_bundle_request");
    return entry;
}

// The core's text as an object ("{}" when it gave none), its block handed back at once.
QJsonObject takeReply(char* text) {
    static FreeStringEntry* const release = optionalCoreEntry<FreeStringEntry>("core_free_string");
    const QByteArray bytes = text != nullptr ? QByteArray(text) : QByteArray("{}");
    if (text != nullptr && release != nullptr) {
        release(text);
    }
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    return document.isObject() ? document.object() : QJsonObject{};
}

QString bundleText(const char* source) {
    return QCoreApplication::translate("QObject", source);
}

QJsonObject bundleRequest(const QJsonObject& request) {
    BundleRequestEntry* entry = bundleRequestEntry();
    if (entry == nullptr) {
        return {{"error", bundleText("This build can't write theme bundles yet.")}};
    }
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    return takeReply(entry(nullptr, body.constData()));
}

std::unique_ptr<ThemeBundleWriter> makeCoreWriter() {
    return std::make_unique<CoreThemeBundleWriter>();
}

}  // namespace

bool coreReadsThemeBundles() {
    return readBundleEntry() != nullptr && bundleRequestEntry() != nullptr;
}

QJsonObject readThemeBundleReply(const QByteArray& bundle) {
    ReadBundleEntry* entry = readBundleEntry();
    if (entry == nullptr) {
        return {{"error", bundleText("this build can't read theme bundles")}};
    }
    // An empty file still hands the core a pointer, so that it reads as a bad bundle.
    static const uint8_t nothing = 0;
    const auto* bytes = bundle.isEmpty() ? &nothing : reinterpret_cast<const uint8_t*>(bundle.constData());
    return takeReply(entry(bytes, static_cast<uint64_t>(bundle.size())));
}

QByteArray readThemeBundleFile(const QByteArray& bundle, QString& error) {
    const QJsonObject reply = readThemeBundleReply(bundle);
    if (reply.value("ok").toBool()) {
        return reply.value("theme_json").toString().toUtf8();
    }
    error = reply.value("error").toString();
    return {};
}

QImage readThemeBundleIcon(const QByteArray& bundle) {
    const QJsonObject reply = readThemeBundleReply(bundle);
    if (!reply.value("ok").toBool()) {
        return {};
    }
    const QByteArray png = QByteArray::fromBase64(reply.value("icon_png").toString().toLatin1());
    return QImage::fromData(png, "PNG");
}

bool CoreThemeBundleWriter::writeBundle(const QString& path, const ThemeBundleContents& contents,
                                        QString& error) {
    if (contents.themeJson.isEmpty()) {
        error = QStringLiteral("There's no theme to export.");
        return false;
    }
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        error = QStringLiteral("Couldn't make a temporary folder for the export.");
        return false;
    }
    QJsonObject request{{"op", "export_theme"}, {"path", path}};
    for (const auto& [name, bytes] : bundleFiles(contents)) {
        const QString written = folder.filePath(name);
        QFile file(written);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
            error = QStringLiteral("Couldn't prepare %1 for the export.").arg(name);
            return false;
        }
        const char* key = name == QLatin1String("theme.json")    ? "theme"
                          : name == QLatin1String("preview.png") ? "preview"
                                                                 : "icon";
        request.insert(QLatin1String(key), written);
    }
    if (!contents.description.isEmpty()) {
        request.insert("description", contents.description);
    }
    if (!contents.basedOn.isEmpty()) {
        request.insert("based_on", contents.basedOn);
    }
    const QJsonObject reply = bundleRequest(request);
    if (reply.value("ok").toBool()) {
        return true;
    }
    error = reply.value("error").toString();
    return false;
}

void installCoreThemeBundles() {
    if (coreReadsThemeBundles()) {
        setThemeBundleReader(&readThemeBundleFile);
        setBundleWriterFactory(&makeCoreWriter);
    } else {
        setThemeBundleReader(nullptr);
        setBundleWriterFactory(&unavailableBundleWriter);
    }
}

QJsonObject installThemeBundle(const QString& path, const QString& themesFolder) {
    if (bundleRequestEntry() == nullptr) {
        return {{"error", bundleText("%1: this build can't read theme bundles").arg(path)}};
    }
    return bundleRequest({{"op", "install_theme"}, {"path", path}, {"themes_dir", themesFolder}});
}

bool keepDroppedBundle(const QString& path, const QString& themesFolder) {
    const QString kept = QDir(themesFolder).filePath(QStringLiteral(".dropped"));
    if (!QDir().mkpath(kept)) {
        return false;
    }
    const QString target = QDir(kept).filePath(QFileInfo(path).fileName());
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        return false;
    }
    return QFile::rename(path, target);
}

}  // namespace tandra
