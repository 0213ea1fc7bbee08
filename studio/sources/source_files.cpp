#include "sources/source_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>

#include "core/core_client.h"

namespace tandra {

QString fileDialogFilter(const QString& label, const QStringList& extensions) {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return QStringLiteral("%1 (%2);;%3 (*)")
        .arg(label, patterns.join(QLatin1Char(' ')),
             QCoreApplication::translate("QObject", "All files"));
}

QString pictureFileFilter() {
    return fileDialogFilter(QCoreApplication::translate("QObject", "Pictures"), pictureExtensions());
}

QString mediaFileFilter() {
    return fileDialogFilter(QCoreApplication::translate("QObject", "Videos and sounds"),
                            mediaExtensions());
}

QStringList sourcePictureFiles(const QJsonObject& source) {
    return expandedSourceFiles(source, pictureExtensions());
}

QString layoutTexturePath(const QString& layoutPath) {
    const QFileInfo layout(layoutPath);
    const QDir folder = layout.dir();
    const QString base = layout.completeBaseName();
    const QString own = folder.filePath(base + QStringLiteral(".png"));
    if (QFileInfo(own).isFile()) {
        return own;
    }
    const QFileInfoList pictures =
        folder.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.PNG")}, QDir::Files);
    QString best;
    qsizetype longest = -1;
    for (const QFileInfo& picture : pictures) {
        const QString name = picture.completeBaseName();
        if (base.startsWith(name, Qt::CaseInsensitive) && name.size() > longest) {
            best = picture.filePath();
            longest = name.size();
        }
    }
    if (!best.isEmpty()) {
        return best;
    }
    return pictures.size() == 1 ? pictures.first().filePath() : QString();
}

QJsonObject underlyingSource(const CoreClient& core, const QJsonObject& source) {
    QJsonObject current = source;
    for (int lookups = 0;; ++lookups) {
        const QString type = current.value("type_id").toString();
        if (type != QLatin1String("tandra.mirror") && type != QLatin1String("tandra.dynamic") &&
            type != QLatin1String("tandra.switcher")) {
            return current;
        }
        if (lookups == 7) {
            return {};
        }
        const QString id = current.value("props").toObject().value("values").toObject()
                               .value("source").toObject().value("v").toString();
        if (id.isEmpty()) {
            return {};
        }
        current = core.readers().source(id);
        if (current.isEmpty()) {
            return {};
        }
    }
}

}  // namespace tandra
