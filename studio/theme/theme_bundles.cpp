#include "theme/theme_bundles.h"

#include <QBuffer>
#include <QPainter>

#include <utility>

namespace tandra {
namespace {

BundleWriterFactory& factorySlot() {
    static BundleWriterFactory factory;
    return factory;
}

class UnavailableBundleWriter final : public ThemeBundleWriter {
  public:
    bool writeBundle(const QString&, const ThemeBundleContents& contents, QString& error) override {
        if (contents.themeJson.isEmpty()) {
            error = QStringLiteral("There's no theme to export.");
            return false;
        }
        error = QStringLiteral("This build can't write theme bundles yet.");
        return false;
    }
};

}  // namespace

void setBundleWriterFactory(BundleWriterFactory factory) {
    factorySlot() = std::move(factory);
}

std::unique_ptr<ThemeBundleWriter> makeBundleWriter() {
    const BundleWriterFactory& factory = factorySlot();
    return factory ? factory() : nullptr;
}

std::unique_ptr<ThemeBundleWriter> unavailableBundleWriter() {
    return std::make_unique<UnavailableBundleWriter>();
}

QByteArray fittedPng(const QImage& picture, const QSize& size) {
    QImage fitted(size, QImage::Format_ARGB32);
    fitted.fill(Qt::transparent);
    if (!picture.isNull()) {
        const QImage scaled = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&fitted);
        painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2),
                          scaled);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    fitted.save(&buffer, "PNG");
    return bytes;
}

QList<QPair<QString, QByteArray>> bundleFiles(const ThemeBundleContents& contents) {
    return {
        {QStringLiteral("theme.json"), contents.themeJson},
        {QStringLiteral("preview.png"), fittedPng(contents.preview, QSize(1280, 800))},
        {QStringLiteral("icon.png"), fittedPng(contents.icon, QSize(256, 256))},
    };
}

}  // namespace tandra
