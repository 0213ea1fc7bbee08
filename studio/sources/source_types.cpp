// The table of built-in source types, and the plug-in and foreign families beside it.

#include "sources/source_types.h"

#include <QCache>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>

#include "capture/exchange_lists.h"
#include "core/core_client.h"
#include "core/state_readers.h"
#include "sources/plugin_types.h"
#include "theme/colour_contrast.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

enum Class : unsigned { kSound = 1, kVisual = 2, kCrop = 4, kFeed = 8 };

struct BuiltIn {
    const char* typeId;
    // Empty: the id itself is shown.
    const char* name;
    const char* icon;
    unsigned classes;
};

constexpr BuiltIn kBuiltIns[] = {
    {"tandra.color", QT_TRANSLATE_NOOP("QObject", "Color"), "square", kVisual},
    {"tandra.aurora", QT_TRANSLATE_NOOP("QObject", "Aurora"), "rainbow", kVisual},
    {"tandra.image", QT_TRANSLATE_NOOP("QObject", "Image"), "image", kVisual | kCrop},
    {"tandra.slideshow", QT_TRANSLATE_NOOP("QObject", "Slideshow"), "images", kVisual},
    {"tandra.clip_wall", QT_TRANSLATE_NOOP("QObject", "Clip wall"), "layout-grid", kVisual},
    {"tandra.text", QT_TRANSLATE_NOOP("QObject", "Text"), "type", kVisual},
    {"tandra.timer", QT_TRANSLATE_NOOP("QObject", "Timer"), "timer", kVisual},
    {"scene", "", "clapperboard", kVisual | kCrop},
    {"tandra.spout", "", "video", kVisual | kCrop | kFeed},
    {"tandra.ndi", QT_TRANSLATE_NOOP("QObject", "NDI® source"), "cast",
     kSound | kVisual | kCrop | kFeed},
    {"tandra.mirror", QT_TRANSLATE_NOOP("QObject", "Mirror"), "copy", kVisual | kCrop},
    {"tandra.dynamic", QT_TRANSLATE_NOOP("QObject", "Dynamic Source"), "shuffle",
     kVisual | kCrop},
    {"tandra.switcher", QT_TRANSLATE_NOOP("QObject", "Switcher"), "layers", kVisual | kCrop},
    {"tandra.visualizer", QT_TRANSLATE_NOOP("QObject", "Audio visualizer"), "audio-lines",
     kVisual},
    {"tandra.blur_box", QT_TRANSLATE_NOOP("QObject", "Blur box"), "droplet", kVisual},
    {"tandra.input_overlay", QT_TRANSLATE_NOOP("QObject", "Input overlay"), "keyboard",
     kVisual | kCrop},
    {"tandra.audio_input", QT_TRANSLATE_NOOP("QObject", "Audio input"), "volume-2", kSound},
    {"tandra.audio_output", QT_TRANSLATE_NOOP("QObject", "Audio output"), "volume-2", kSound},
    {"tandra.split_row", QT_TRANSLATE_NOOP("QObject", "Split sound"), "layers", kVisual},
    {"tandra.media", QT_TRANSLATE_NOOP("QObject", "Media"), "film",
     kSound | kVisual | kCrop | kFeed},
    {"tandra.browser", QT_TRANSLATE_NOOP("QObject", "Web page"), "globe",
     kVisual | kCrop | kFeed},
    {"tandra.chat", QT_TRANSLATE_NOOP("QObject", "Chat overlay"), "messages-square",
     kVisual | kCrop | kFeed},
    {"tandra.camera", QT_TRANSLATE_NOOP("QObject", "Camera or capture card"), "camera",
     kVisual | kCrop | kFeed},
    {"tandra.window_capture", QT_TRANSLATE_NOOP("QObject", "Window capture"), "app-window",
     kVisual | kCrop | kFeed},
    {"tandra.game_capture", QT_TRANSLATE_NOOP("QObject", "Game capture"), "gamepad-2",
     kVisual | kCrop | kFeed},
    {"tandra.display_capture", QT_TRANSLATE_NOOP("QObject", "Display capture"), "monitor",
     kVisual | kCrop | kFeed},
};

const BuiltIn* builtIn(const QString& typeId) {
    for (const BuiltIn& entry : kBuiltIns) {
        if (typeId == QLatin1String(entry.typeId)) {
            return &entry;
        }
    }
    return nullptr;
}

bool isSoundOnly(const QString& typeId) {
    return typeId.startsWith(QLatin1String("tandra.audio_"));
}

bool isForeignType(const QString& typeId) {
    return typeId.startsWith(QLatin1String("obs."));
}

QIcon themed(const char* name) {
    return ThemeManager::instance().icon(QLatin1String(name));
}

// The active theme's surface over opaque black reads light.
bool lightSurface() {
    const QColor surface = ThemeManager::instance().color(QStringLiteral("color.surface"));
    const double a = surface.alphaF();
    const QColor over = QColor::fromRgbF(static_cast<float>(surface.redF() * a),
                                         static_cast<float>(surface.greenF() * a),
                                         static_cast<float>(surface.blueF() * a));
    return colour::relativeLuminance(over) > 0.4;
}

}  // namespace

QString typeDisplayName(const QString& typeId) {
    if (const BuiltIn* entry = builtIn(typeId)) {
        if (typeId == QLatin1String("tandra.spout")) {
            return spoutLabel();
        }
        if (*entry->name == '\0') {
            return typeId;
        }
        return QCoreApplication::translate("QObject", entry->name);
    }
    if (isForeignType(typeId)) {
        return QCoreApplication::translate("QObject", "OBS plugin (%1)").arg(typeId.mid(4));
    }
    if (isPluginType(typeId)) {
        if (const auto info = pluginTypeInfo(typeId)) {
            return info->name;
        }
        return QCoreApplication::translate("QObject", "Plugin (%1)")
            .arg(typeId.mid(7).section(QLatin1Char('/'), 0, 0));
    }
    return typeId;
}

QIcon sourceTypeIcon(const QString& typeId) {
    if (const BuiltIn* entry = builtIn(typeId)) {
        return themed(entry->icon);
    }
    if (isSoundOnly(typeId)) {
        return themed("volume-2");
    }
    if (isPluginType(typeId)) {
        if (const auto info = pluginTypeInfo(typeId)) {
            return pluginIcon(info->dir, themed("puzzle"), lightSurface());
        }
        return themed("puzzle");
    }
    if (isForeignType(typeId)) {
        return themed("puzzle");
    }
    return themed("layers");
}

QIcon pluginIcon(const QString& folder, const QIcon& fallback, bool lightSurface) {
    if (folder.isEmpty()) {
        return fallback;
    }
    static QCache<QString, QIcon> cache(100);
    const QStringList candidates =
        lightSurface ? QStringList{QStringLiteral("icon-on-light.png"), QStringLiteral("icon.png")}
                     : QStringList{QStringLiteral("icon.png"), QStringLiteral("icon-on-light.png")};
    for (const QString& candidate : candidates) {
        const QFileInfo file(QDir(folder).filePath(candidate));
        const QString key = QStringLiteral("%1:%2:%3")
                                .arg(file.absoluteFilePath())
                                .arg(file.size())
                                .arg(file.lastModified().toMSecsSinceEpoch());
        QIcon* icon = cache.object(key);
        if (!icon) {
            QPixmap picture;
            if (file.isFile()) {
                picture.load(file.absoluteFilePath());
            }
            icon = new QIcon(picture);
            cache.insert(key, icon);
        }
        if (!icon->isNull()) {
            return *icon;
        }
    }
    return fallback;
}

bool hasSound(const QString& typeId) {
    if (isPluginType(typeId)) {
        const auto info = pluginTypeInfo(typeId);
        return info && info->audio;
    }
    if (const BuiltIn* entry = builtIn(typeId)) {
        return (entry->classes & kSound) != 0;
    }
    return isSoundOnly(typeId);
}

bool isVisualType(const QString& typeId) {
    return !isSoundOnly(typeId);
}

bool isLiveSourceType(const QString& typeId) {
    static const QStringList live = {
        "tandra.spout",          "tandra.ndi",          "tandra.media",
        "tandra.camera",         "tandra.display_capture", "tandra.window_capture",
        "tandra.game_capture",   "tandra.browser",      "tandra.chat"};
    return live.contains(typeId) || typeId.startsWith(QLatin1String("plugin."));
}

bool isCroppableType(const QString& typeId) {
    if (const BuiltIn* entry = builtIn(typeId)) {
        return (entry->classes & kCrop) != 0;
    }
    return isPluginType(typeId);
}

bool isFeedType(const QString& typeId) {
    if (const BuiltIn* entry = builtIn(typeId)) {
        return (entry->classes & kFeed) != 0;
    }
    return isPluginType(typeId);
}

bool isPluginType(const QString& typeId) {
    return typeId.startsWith(QLatin1String("plugin."));
}

bool isOwnedSource(const QJsonObject& source) {
    return !source.value(QStringLiteral("owner")).toString().isEmpty();
}

QString contentTypeOf(const QJsonObject& item, const CoreClient& core) {
    const QJsonObject content = item.value(QStringLiteral("content")).toObject();
    const QString kind = content.value(QStringLiteral("kind")).toString();
    if (kind == QLatin1String("scene")) {
        return QStringLiteral("scene");
    }
    if (kind == QLatin1String("source")) {
        return core.readers()
            .source(content.value(QStringLiteral("source")).toString())
            .value(QStringLiteral("type_id"))
            .toString();
    }
    return {};
}

}  // namespace tandra
