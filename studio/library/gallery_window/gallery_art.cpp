// The gallery's pictures: every asset of the index fetched once through the core (one request
// per checksum, on the bounded pool, dropped when the dialog closes), kept decoded for the
// dialog's life and handed to the cards and pages; and the themes' own pictures, each theme's
// bundle downloaded once, its theme rendered one per turn of the event loop, and its accent
// colour's words for search.

#include <QFile>
#include <QJsonArray>
#include <QPainter>
#include <QTimer>

#include "library/gallery/gallery_finding.h"
#include "library/gallery/gallery_search.h"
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
        const QString id = value.toObject().value("id").toString();
        if (previewDownloads_.contains(id) && !themeJson_.contains(id)) {
            downloadThemeBundle(id);
        }
    }
}

void GalleryDialog::queuePreviews() {
    colourWordsCache_.clear();
    previewQueue_.clear();
    for (const QJsonValue& value : index_.value("items").toArray()) {
        const QJsonObject item = value.toObject();
        const QString id = item.value("id").toString();
        if (item.value("category").toString() != QLatin1String("themes") || previews_.contains(id)) {
            continue;
        }
        if (item.value("theme").toObject().value("built_in").toBool()) {
            previewQueue_.append(id);
        } else {
            previewDownloads_.insert(id);
        }
    }
    requestArt();
    QTimer::singleShot(0, this, &GalleryDialog::renderNextPreview);
}

void GalleryDialog::downloadThemeBundle(const QString& id) {
    auto ask = services_.galleryRequest;
    auto read = services_.readThemeBundle;
    const QJsonObject request{{"op", "download"}, {"id", id}, {"preview", true}};
    services_.offThread(
        this,
        [ask, read, request, closed = closed_]() -> QJsonObject {
            if (closed->load()) {
                return {};
            }
            const QJsonObject reply = ask(request);
            if (reply.value("ok").toBool() != true) {
                return reply;
            }
            QFile bundle(reply.value("path").toString());
            if (!bundle.open(QIODevice::ReadOnly)) {
                return {{"error", "unreadable"}};
            }
            return read ? read(bundle.readAll()) : QJsonObject();
        },
        [this, id](const QJsonObject& result) {
            previewDownloads_.remove(id);
            if (result.value("ok").toBool() != true) {
                if (previewQueue_.isEmpty() && previewDownloads_.isEmpty()) {
                    emit previewsDone();
                }
                return;
            }
            themeJson_.insert(id, result.value("theme_json").toString().toUtf8());
            previewQueue_.append(id);
            QTimer::singleShot(0, this, &GalleryDialog::renderNextPreview);
        });
}

ThemeLoadResult GalleryDialog::loadItemTheme(const QJsonObject& item) const {
    const QString themeId = item.value("theme").toObject().value("id").toString();
    if (!services_.loadTheme) {
        return {};
    }
    return services_.loadTheme(themeId, themeJson_.value(item.value("id").toString()));
}

void GalleryDialog::renderNextPreview() {
    if (previewQueue_.isEmpty()) {
        if (previewDownloads_.isEmpty()) {
            emit previewsDone();
        }
        return;
    }
    const QString id = previewQueue_.takeFirst();
    const ThemeLoadResult loaded = loadItemTheme(gallery::itemById(index_, id));
    if (loaded.ok && services_.renderThemePreview) {
        const QImage preview = services_.renderThemePreview(loaded.theme, QSize(2048, 1280));
        if (!preview.isNull()) {
            previews_.insert(id, preview);
        }
    }
    repaintAll();
    QTimer::singleShot(0, this, &GalleryDialog::renderNextPreview);
}

QStringList GalleryDialog::themeColourWords(const QJsonObject& item) const {
    const QString id = item.value("id").toString();
    if (item.value("theme").toObject().value("id").toString().isEmpty()) {
        return {};
    }
    const auto cached = colourWordsCache_.constFind(id);
    if (cached != colourWordsCache_.constEnd()) {
        return *cached;
    }
    if (!item.value("theme").toObject().value("built_in").toBool() && !themeJson_.contains(id)) {
        // Not cached: the words come once the bundle is here.
        return {};
    }
    const ThemeLoadResult loaded = loadItemTheme(item);
    const QStringList words =
        loaded.ok ? gallery::colourWords(loaded.theme.color(QStringLiteral("color.accent"))) : QStringList();
    colourWordsCache_.insert(id, words);
    return words;
}

void GalleryDialog::repaintAll() {
    for (QWidget* child : findChildren<QWidget*>()) {
        child->update();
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
                            repaintAll();
                        });
}

QPixmap GalleryDialog::assetPixmap(const QJsonObject& asset) const {
    return artCache_.value(asset.value("sha256").toString());
}

QImage GalleryDialog::cardArt(const QJsonObject& item) const {
    const auto preview = previews_.constFind(item.value("id").toString());
    if (preview != previews_.constEnd()) {
        return *preview;
    }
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
