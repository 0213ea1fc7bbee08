#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include "core/core_client.h"

namespace tandra {

QString CoreClient::defaultMediaFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (base.isEmpty()) {
        base = QDir::homePath();
    }
    return base + QStringLiteral("/Tandra");
}

QString CoreClient::mediaFolder() {
    const QString chosen = QSettings().value("output/media_folder").toString();
    return chosen.isEmpty() ? defaultMediaFolder() : chosen;
}

}  // namespace tandra
