#pragma once
// Writing a theme as a ".tandratheme" bundle: what the theme editor hands a writer, the files a
// bundle holds, and the process-wide factory of writers. Writing bundles is the core's: the start-up
// installs the core's writer (theme/core_theme_bundles.h), or, with a core that has none, the
// writer that says so.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace tandra {

struct ThemeBundleContents {
    QByteArray themeJson;
    QString name;
    QString description;
    QString version;
    QDateTime exportedAt;
    QImage preview;
    QImage icon;
    QJsonObject basedOn;
};

class ThemeBundleWriter {
  public:
    virtual ~ThemeBundleWriter() = default;
    // False with a message for the user in `error`.
    virtual bool writeBundle(const QString& path, const ThemeBundleContents& contents, QString& error) = 0;
};

using BundleWriterFactory = std::function<std::unique_ptr<ThemeBundleWriter>()>;
// Replaces the process's factory; an empty one leaves none.
void setBundleWriterFactory(BundleWriterFactory factory);
// A new writer, or none when no factory is installed.
std::unique_ptr<ThemeBundleWriter> makeBundleWriter();
// The writer for a core that can't write theme bundles: every export is refused with
// "This build can't write theme bundles yet.".
std::unique_ptr<ThemeBundleWriter> unavailableBundleWriter();

// "theme.json", "preview.png" (1280 x 800) and "icon.png" (256 x 256), in this order.
QList<QPair<QString, QByteArray>> bundleFiles(const ThemeBundleContents& contents);
// The picture scaled to fit `size` (aspect kept) and centred on a transparent picture of exactly
// that size, as PNG; a null picture gives a transparent one.
QByteArray fittedPng(const QImage& picture, const QSize& size);

}  // namespace tandra
