// The gallery's pictures: every asset of the index fetched once through the core (one request
// per checksum, on the bounded pool, dropped when the dialog closes), kept decoded for the
// dialog's life and handed to the cards and pages.

#include <QJsonArray>
#include <QPainter>

#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/gallery_views.h"
#include "theme/colour/colour.h"
#include "theme/theme_manager.h"

namespace tandra {

void GalleryDialog::requestArt() {
    for (const QJsonValue& value : index_.value("publishers").toArray()) {
        const QJsonObject publisher = value.toObject();
        for (const char* key : {"logo", "banner"}) {
            if (publisher.value(key).isObject()) {
                fetchAsset(publisher.value(key).toObject());
            }
        }
    }
    for (const QJsonValue& value : index_.value("items").toArray()) {
        const QJsonObject art = value.toObject().value("art").toObject();
        for (const char* key : {"cover", "icon", "icon_on_light"}) {
            if (art.value(key).isObject()) {
                fetchAsset(art.value(key).toObject());
            }
        }
        for (const QJsonValue& screenshot : art.value("screenshots").toArray()) {
            fetchAsset(screenshot.toObject());
        }
    }
}

void GalleryDialog::fetchAsset(const QJsonObject& asset) {
    const QString sha = asset.value("sha256").toString();
    if (sha.isEmpty() || artCache_.contains(sha) || artInFlight_.contains(sha)) {
        return;
    }
    artInFlight_.insert(sha);
    const QJsonObject request{{"op", "asset"},
                              {"url", asset.value("url")},
                              {"sha256", sha},
                              {"size", asset.value("size")}};
    auto ask = services_.galleryRequest;
    // A page of cards asks for hundreds of pictures; once the dialog is gone the queued ones stop.
    services_.offThread(this, [ask, request, closed = closed_] { return closed->load() ? QJsonObject() : ask(request); },
                        [this, sha](const QJsonObject& reply) {
                            artInFlight_.remove(sha);
                            QPixmap picture;
                            if (!reply.value("ok").toBool() || !picture.load(reply.value("path").toString())) {
                                return;
                            }
                            artCache_.insert(sha, picture);
                            emit artChanged();
                            for (QWidget* child : findChildren<QWidget*>()) {
                                child->update();
                            }
                        });
}

QPixmap GalleryDialog::assetPixmap(const QJsonObject& asset) const {
    return artCache_.value(asset.value("sha256").toString());
}

QImage GalleryDialog::cardArt(const QJsonObject& item) const {
    const QJsonObject art = item.value("art").toObject();
    const QPixmap cover = assetPixmap(art.value("cover").toObject());
    if (!cover.isNull()) {
        return cover.toImage();
    }
    const QJsonArray screenshots = art.value("screenshots").toArray();
    if (screenshots.isEmpty()) {
        return {};
    }
    const QPixmap first = assetPixmap(screenshots.first().toObject());
    return first.isNull() ? QImage() : first.toImage();
}

QPixmap GalleryDialog::itemIcon(const QJsonObject& item, QSize size, double ratio) const {
    const QJsonObject art = item.value("art").toObject();
    const QColor surface =
        colour::over(ThemeManager::instance().color(QStringLiteral("color.surface")), QColor(0, 0, 0));
    const bool lightSurface = colour::luminance(surface) > 0.4;
    const QPixmap onLight = assetPixmap(art.value("icon_on_light").toObject());
    const QPixmap plain = assetPixmap(art.value("icon").toObject());
    QPixmap chosen = lightSurface ? onLight : plain;
    if (chosen.isNull()) {
        chosen = lightSurface ? plain : onLight;
    }
    if (chosen.isNull() && item.value("category").toString() == QLatin1String("plugins")) {
        return ThemeManager::instance().icon(QStringLiteral("puzzle")).pixmap(size, ratio);
    }
    return iconTile(chosen, size, ratio, lightSurface);
}

QString GalleryDialog::statusLabel(const QJsonObject& item) const {
    using enum gallery::GalleryItemState;
    switch (gallery::itemState(facts(), item)) {
    case BuiltIn:
        return tr("Built in");
    case InUse:
        return tr("In use");
    case ThemeInstalled:
    case PluginInstalled:
        return tr("Installed");
    case ThemeUpdate:
    case PluginUpdate:
        return tr("Update");
    case Withdrawn:
        return tr("Withdrawn");
    case ThemeAvailable:
    case PluginAvailable:
    case OtherAvailable:
    case Unavailable:
        break;
    }
    return {};
}

}  // namespace tandra
