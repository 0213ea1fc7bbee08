#include "panels/web_marks.h"

#include <QCoreApplication>
#include <QStringList>

#include "core/state_readers.h"
#include "theme/theme_manager.h"

namespace tandra {

void collectFailedWebPages(const StateReaders& state, const QJsonArray& items,
                           const BrowserStateReader& reader, QMap<QString, QString>* failures,
                           QSet<QString>* visited, int depth) {
    for (const QJsonValue& value : items) {
        const QJsonObject item = value.toObject();
        if (!item.value("visible").toBool(true)) {
            continue;
        }
        const QJsonObject content = item.value("content").toObject();
        if (content.value("kind").toString() == QLatin1String("scene")) {
            const QString scene = content.value("scene").toString();
            if (depth < 16 && !visited->contains(scene)) {
                visited->insert(scene);
                const QJsonObject layouts = state.scene(scene).value("layouts").toObject();
                for (auto it = layouts.begin(); it != layouts.end(); ++it) {
                    collectFailedWebPages(state, it.value().toObject().value("items").toArray(),
                                          reader, failures, visited, depth + 1);
                }
            }
            continue;
        }
        const QString source = content.value("source").toString();
        if (source.isEmpty() || failures->contains(source) ||
            state.source(source).value("type_id").toString() != QLatin1String("tandra.browser")) {
            continue;
        }
        const QJsonObject page = reader(source);
        if (page.value("state").toString() == QLatin1String("failed")) {
            failures->insert(source, page.value("reason").toString());
        }
    }
}

QString sceneWebWarning(const StateReaders& state, const QString& sceneId,
                        const BrowserStateReader& reader) {
    QMap<QString, QString> failures;
    QSet<QString> visited{sceneId};
    const QJsonObject layouts = state.scene(sceneId).value("layouts").toObject();
    for (auto it = layouts.begin(); it != layouts.end(); ++it) {
        collectFailedWebPages(state, it.value().toObject().value("items").toArray(), reader,
                              &failures, &visited, 0);
    }
    QStringList lines;
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        lines << QStringLiteral("%1: %2").arg(state.displayName(it.key()), it.value());
    }
    lines.sort(Qt::CaseSensitive);
    return lines.join(QLatin1Char('\n'));
}

QString sceneWebTooltip(const QString& base, const QString& warning) {
    if (warning.isEmpty()) {
        return base;
    }
    const QString heading = QCoreApplication::translate(
        "ScenesPanel", "A web page here didn't load (it's see-through on air until it does):");
    const QString marked = heading + QLatin1Char('\n') + warning;
    return base.isEmpty() ? marked : base + QStringLiteral("\n\n") + marked;
}

QString webBadgeTooltip(const QJsonObject& pageState) {
    if (pageState.value("state").toString() != QLatin1String("failed")) {
        return {};
    }
    return pageState.value("message").toString() + QLatin1Char('\n') +
           QCoreApplication::translate("LayersPanel", "Viewers see nothing here until it loads.");
}

QPixmap webWarningPixmap(qreal devicePixelRatio) {
    const QIcon icon = ThemeManager::instance().tintedIcon(QStringLiteral("circle-alert"),
                                                           QStringLiteral("color.warning"));
    return icon.pixmap(QSize(14, 14), devicePixelRatio, QIcon::Normal, QIcon::On);
}

}  // namespace tandra
