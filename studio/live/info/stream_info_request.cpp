#include "live/info/stream_info_request.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

#include <algorithm>

#include "core/core_string.h"
#include "core/optional_core_entry.h"
#include "ffi/tandra_core.h"
#include "theme/platform_marks.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QStringList kPlatforms{QStringLiteral("orbisk"), QStringLiteral("twitch"),
                             QStringLiteral("kick"), QStringLiteral("youtube"),
                             QStringLiteral("owncast")};

using ImageSize = int(const char*, int*, int*, int*);
using ImagePixels = int(const char*, long long, unsigned char*, long long);

}  // namespace

QJsonObject streamInfoRequest(const QString& action, const QString& argument) {
    const QByteArray name = action.toUtf8();
    const QByteArray text = argument.toUtf8();
    QByteArray answer = takeCoreString(core_stream_info_request(name.constData(), text.constData()));
    if (answer.isEmpty()) {
        answer = "{}";
    }
    const QJsonDocument document = QJsonDocument::fromJson(answer);
    if (document.isArray()) {
        return QJsonObject{{"list", document.array()}};
    }
    return document.object();
}

QString jsonArgument(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString jsonArgument(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

int platformOrder(const QString& id) {
    return static_cast<int>(kPlatforms.indexOf(id));
}

void sortByPlatformOrder(QStringList& ids) {
    std::sort(ids.begin(), ids.end(),
              [](const QString& a, const QString& b) { return platformOrder(a) < platformOrder(b); });
}

QColor platformColor(const QString& id) {
    static const QHash<QString, QColor> colours{{"orbisk", QColor(0xD4, 0xAF, 0x37)},
                                                {"twitch", QColor(0x91, 0x46, 0xFF)},
                                                {"kick", QColor(0x53, 0xFC, 0x18)},
                                                {"youtube", QColor(0xFF, 0x3B, 0x30)},
                                                {"owncast", QColor(0x78, 0x71, 0xFF)}};
    return colours.value(id, QColor(0x8E, 0x8E, 0x93));
}

QIcon platformIcon(const QString& id, bool lit) {
    const QString path = platformMarkPath(id);
    QPixmap picture = QFile::exists(path)
                          ? QPixmap(path).scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          : ThemeManager::instance().icon(QStringLiteral("radio")).pixmap(18, 18);
    if (lit) {
        return QIcon(picture);
    }
    QPixmap faded(picture.size());
    faded.setDevicePixelRatio(picture.devicePixelRatio());
    faded.fill(Qt::transparent);
    QPainter painter(&faded);
    painter.setOpacity(0.28);
    painter.drawPixmap(0, 0, picture);
    painter.end();
    return QIcon(faded);
}

QString regionCode() {
    return QLocale::territoryToCode(QLocale().territory());
}

QString tagSlug(const QString& tag) {
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression ends(QStringLiteral("^-+|-+$"));
    QString slug = tag.trimmed().toLower();
    slug.replace(others, QStringLiteral("-"));
    slug = slug.left(32);
    slug.remove(ends);
    return slug;
}

QString resultLine(const QString& platform, const QString& label, const QJsonObject& result) {
    const QString dot = QStringLiteral("<span style='color:%1'>\u25cf</span>")
                            .arg(platformColor(platform).name());
    if (result.contains(QStringLiteral("error"))) {
        return QObject::tr("%1 %2: %3")
            .arg(dot, label.toHtmlEscaped(), result.value(QStringLiteral("error")).toString().toHtmlEscaped());
    }
    QStringList notes;
    for (const QJsonValue& note : result.value(QStringLiteral("notes")).toArray()) {
        notes.append(note.toString());
    }
    if (notes == QStringList{QStringLiteral("already set")}) {
        return QObject::tr("%1 %2 already has it").arg(dot, label.toHtmlEscaped());
    }
    notes.removeAll(QStringLiteral("already set"));
    const QString suffix = notes.isEmpty()
                               ? QString()
                               : QStringLiteral(" (") + notes.join(QStringLiteral("; ")).toHtmlEscaped() +
                                     QLatin1Char(')');
    return QObject::tr("%1 %2 updated%3").arg(dot, label.toHtmlEscaped(), suffix);
}

QJsonObject loadStreamInfo() {
    QJsonObject result = streamInfoRequest(QStringLiteral("get"), QString());
    result.insert(QStringLiteral("platforms"),
                  streamInfoRequest(QStringLiteral("platforms"), QString()).value(QStringLiteral("list")));
    if (result.contains(QStringLiteral("orbisk"))) {
        result.insert(QStringLiteral("tags"),
                      streamInfoRequest(QStringLiteral("tags"), QString()).value(QStringLiteral("list")));
    }
    return result;
}

QImage cachedImage(const QString& address) {
    static auto* size = optionalCoreEntry<ImageSize>("core_image_size");
    static auto* pixels = optionalCoreEntry<ImagePixels>("core_image_pixels");
    if (address.isEmpty() || size == nullptr || pixels == nullptr) {
        return {};
    }
    const QByteArray text = address.toUtf8();
    int width = 0;
    int height = 0;
    if (size(text.constData(), &width, &height, nullptr) != 1 || width <= 0 || height <= 0) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGBA8888);
    if (pixels(text.constData(), 0, image.bits(), image.sizeInBytes()) != 1) {
        return {};
    }
    return image;
}

}  // namespace tandra
