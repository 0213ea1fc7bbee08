#include "panels/layer_copy_entries.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "panels/settings_clipboard.h"
#include "panels/source_type_label.h"
#include "panels/style_clipboard.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void say(CoreClient& client, const QString& status) {
    if (!status.isEmpty()) {
        emit client.notice(status);
    }
}

QIcon icon(const char* name) {
    return ThemeManager::instance().icon(QString::fromLatin1(name));
}

}  // namespace

void addSettingsEntries(QMenu* menu, CoreClient& client, const QString& sourceId,
                        const QStringList& targets, QObject* context) {
    const StateReaders& state = client.readers();
    const QString type = state.source(sourceId).value("type_id").toString();
    const QString kind = sourceTypeLabel(type).toLower();
    menu->setToolTipsVisible(true);
    QAction* copy = menu->addAction(icon("sliders-horizontal"), QObject::tr("Copy settings"));
    copy->setToolTip(QObject::tr("This source's own settings, to paste onto another %1. What "
                                 "makes it itself (what it follows, its device, file or words) "
                                 "stays with each one.")
                         .arg(kind));
    QObject::connect(copy, &QAction::triggered, context, [&client, sourceId] {
        QString error;
        if (settingsclip::copy(client, sourceId, &error)) {
            emit client.notice(
                QObject::tr("Copied %1's settings").arg(client.readers().displayName(sourceId)));
        } else {
            emit client.notice(error.isEmpty() ? QObject::tr("Nothing to copy") : error);
        }
    });
    QStringList onto;
    for (const QString& id : settingsclip::sourcesOfLayers(client, targets)) {
        if (state.source(id).value("type_id").toString() == type) {
            onto.append(id);
        }
    }
    if (onto.isEmpty()) {
        onto = {sourceId};
    }
    QAction* paste = menu->addAction(
        icon("clipboard-paste"),
        onto.size() < 2 ? QObject::tr("Paste settings")
                        : QObject::tr("Paste settings to %1 sources").arg(onto.size()));
    const QString copiedType = settingsclip::copiedTypeId();
    paste->setEnabled(!copiedType.isEmpty() && copiedType == type);
    if (copiedType.isEmpty()) {
        paste->setToolTip(QObject::tr("Copy a source's settings first"));
    } else if (copiedType == type) {
        paste->setToolTip(
            QObject::tr("Give this %1 the copied settings (one undo step)").arg(kind));
    } else {
        const QString copiedKind = sourceTypeLabel(copiedType);
        paste->setToolTip(
            QObject::tr("The copied settings are a %1's: they go only onto a %2 source")
                .arg(copiedKind, copiedKind.toLower()));
    }
    QObject::connect(paste, &QAction::triggered, context,
                     [&client, onto] { say(client, settingsclip::paste(client, onto)); });
}

void copyLayerStyle(CoreClient& client, const QString& itemId, const QStringList& parts) {
    QString error;
    if (!style::copy(client, itemId, parts, &error)) {
        emit client.notice(error.isEmpty() ? QObject::tr("Nothing to copy") : error);
        return;
    }
    emit client.notice(parts.size() == 1
                           ? QObject::tr("Copied %1").arg(style::partLabel(parts.first()).toLower())
                           : QObject::tr("Copied style"));
}

void pasteStyleToScene(CoreClient& client, const QString& sceneId) {
    const StateReaders& state = client.readers();
    const QString edited = state.editCanvas().value("id").toString();
    const QString canvas =
        state.hasLayout(sceneId, edited) ? edited : state.mainCanvas().value("id").toString();
    QStringList layers;
    for (const QJsonValue& value : state.layoutItems(canvas, sceneId)) {
        const QJsonObject item = value.toObject();
        if (item.value("content").toObject().value("kind").toString() != QLatin1String("divider")) {
            layers.append(item.value("id").toString());
        }
    }
    say(client, style::paste(client, layers, {}));
}

void addStyleMenus(QMenu* menu, CoreClient& client, const QString& itemId, const QString& sceneId,
                   QObject* context) {
    const QList<QPair<QString, QString>> table = style::partTable();
    QMenu* copy = menu->addMenu(icon("brush"), QObject::tr("Copy style"));
    copy->setToolTipsVisible(true);
    QAction* all = copy->addAction(QObject::tr("All style"));
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
    all->setToolTip(
        QObject::tr("Border, corners, effects, crop, opacity and blend, and "
                    "transitions: everything but size and position"));
    QObject::connect(all, &QAction::triggered, context,
                     [&client, itemId] { copyLayerStyle(client, itemId, style::allParts()); });
    copy->addSeparator();
    for (const auto& [part, label] : table) {
        QObject::connect(copy->addAction(menuText(label)), &QAction::triggered, context,
                         [&client, itemId, part] { copyLayerStyle(client, itemId, {part}); });
    }

    const QStringList targets = client.targetsFor(itemId);
    const QStringList held = style::copiedParts();
    QMenu* paste = menu->addMenu(icon("clipboard-paste"), QObject::tr("Paste style"));
    paste->setEnabled(!held.isEmpty());
    QAction* everything = paste->addAction(
        targets.size() < 2 ? QObject::tr("Everything copied")
                           : QObject::tr("Everything copied, to %n layers", nullptr,
                                         static_cast<int>(targets.size())));
    everything->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V));
    QObject::connect(everything, &QAction::triggered, context,
                     [&client, targets] { say(client, style::paste(client, targets, {})); });
    paste->addSeparator();
    for (const auto& [part, label] : table) {
        QAction* entry = paste->addAction(menuText(label));
        entry->setEnabled(held.contains(part) || (part == QLatin1String("border_shape") &&
                                                  held.contains(QStringLiteral("border"))));
        QObject::connect(entry, &QAction::triggered, context, [&client, targets, part] {
            say(client, style::paste(client, targets, {part}));
        });
    }
    paste->addSeparator();
    QObject::connect(paste->addAction(QObject::tr("Everything copied, to every layer in this "
                                                  "scene")),
                     &QAction::triggered, context,
                     [&client, sceneId] { pasteStyleToScene(client, sceneId); });
}

}  // namespace tandra
