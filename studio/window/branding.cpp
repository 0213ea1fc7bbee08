#include "window/branding.h"

#include <QHash>
#include <QImage>

#include "theme/colour_contrast.h"
#include "theme/theme_manager.h"

// The pictures live in this static library's own resources, which are linked in only when asked
// for by name.
static void initBrandingResources() {
    Q_INIT_RESOURCE(branding);
}

namespace tandra {
namespace {

const QString kMark = QStringLiteral(":/branding/k-mark.png");
const QString kTile = QStringLiteral(":/branding/k-tile.png");
const QString kWordDark = QStringLiteral(":/branding/wordmark-dark.png");
const QString kWordLight = QStringLiteral(":/branding/wordmark-light.png");
const QString kWordBlack = QStringLiteral(":/branding/wordmark-black.png");
const QString kWordWhite = QStringLiteral(":/branding/wordmark-white.png");

void ensureResources() {
    static const bool done = [] {
        initBrandingResources();
        return true;
    }();
    (void)done;
}

QColor windowColour() {
    return ThemeManager::instance().color("color.window");
}

}  // namespace

QColor meanPictureColor(const QString& path) {
    ensureResources();
    static QHash<QString, QColor> means;
    const auto found = means.constFind(path);
    if (found != means.constEnd()) {
        return *found;
    }
    QColor mean(Qt::magenta);
    const QImage loaded(path);
    if (!loaded.isNull()) {
        const QImage image = loaded.convertToFormat(QImage::Format_ARGB32);
        double weight = 0.0;
        double red = 0.0;
        double green = 0.0;
        double blue = 0.0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const double a = qAlpha(line[x]) / 255.0;
                weight += a;
                red += a * qRed(line[x]);
                green += a * qGreen(line[x]);
                blue += a * qBlue(line[x]);
            }
        }
        if (weight > 0.0) {
            mean =
                QColor(static_cast<int>(red / weight + 0.5), static_cast<int>(green / weight + 0.5),
                       static_cast<int>(blue / weight + 0.5), 255);
        }
    }
    means.insert(path, mean);
    return mean;
}

QString brandingPath(bool compact, const QColor& window) {
    const bool dark = window.lightnessF() < 0.5;
    const QString chosen = compact ? (dark ? kMark : kTile) : (dark ? kWordDark : kWordLight);
    // A strongly coloured window can swallow the usual picture: take one that stands out.
    if (window.hslSaturationF() < 0.35 ||
        colour::contrastRatio(meanPictureColor(chosen), window) >= 3.0) {
        return chosen;
    }
    if (compact) {
        return kTile;
    }
    const double black = colour::contrastRatio(meanPictureColor(kWordBlack), window);
    const double white = colour::contrastRatio(meanPictureColor(kWordWhite), window);
    return white > black ? kWordWhite : kWordBlack;
}

QIcon brandingIcon(bool compact) {
    ensureResources();
    return QIcon(brandingPath(compact, windowColour()));
}

QSize brandingSize(bool compact) {
    const QList<QSize> sizes = brandingIcon(compact).availableSizes(QIcon::Normal, QIcon::Off);
    if (!sizes.isEmpty()) {
        return sizes.first();
    }
    return compact ? QSize(27, 22) : QSize(115, 18);
}

}  // namespace tandra
