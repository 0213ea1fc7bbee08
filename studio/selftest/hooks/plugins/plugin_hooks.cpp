#include "selftest/hooks/plugins/plugin_hooks.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/tandra_files.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kInstallAfterMs = 3000;
constexpr int kPressAfterMs = 6000;
constexpr int kShotsAfterMs = 14000;
constexpr int kInstallShotMs = 400;
constexpr int kSelectAheadMs = 3000;
constexpr int kRevealAfterSelectMs = 1500;

QString answerText(const QJsonValue& value) {
    return value.isString() ? value.toString() : QString();
}

void installLater(const HookFrame& frame, const QString& package) {
    const QString path = QFileInfo(package).absoluteFilePath();
    const QString shot = switchValue(frame.arguments, QStringLiteral("--install-shot"));
    MainWindow* main = frame.main;
    QWidget* window = frame.window;
    QTimer::singleShot(delaySwitch(frame.arguments, QStringLiteral("--install-after"), kInstallAfterMs), window,
                       [window, main, path, shot] {
                           // As the file packages open a plug-in package the user chose, without its sheet.
                           const QJsonObject answer =
                               main ? main->files()->applyNow(path, QJsonObject{{"kind", "tandra.plugin"}}, {}, {})
                                    : QJsonObject();
                           const QJsonObject plugin = answer.value("plugin").toObject();
                           qInfo().noquote() << "plugin-install:"
                                             << (answer.value("ok").toBool()
                                                     ? QStringLiteral("ok")
                                                     : QStringLiteral("FAIL ") + answerText(answer.value("error")))
                                             << answerText(plugin.value("id")) << answerText(plugin.value("version"))
                                             << "loaded" << answerText(answer.value("loaded")) << "pending"
                                             << (answer.value("restart_pending").toBool() ? "true" : "false");
                           if (!shot.isEmpty()) {
                               QTimer::singleShot(kInstallShotMs, window, [window, shot] { savePicture(window, shot); });
                           }
                       });
}

void pressLater(const HookFrame& frame, const QString& key) {
    const QString filter = switchValue(frame.arguments, QStringLiteral("--plugin-type"));
    CoreClient* client = frame.client;
    QTimer::singleShot(delaySwitch(frame.arguments, QStringLiteral("--press-after"), kPressAfterMs), frame.window,
                       [client, key, filter] {
                           if (client == nullptr) {
                               return;
                           }
                           const QJsonArray sources = client->readers().collection().value("sources").toArray();
                           for (const QJsonValue& value : sources) {
                               const QJsonObject source = value.toObject();
                               const QString type = source.value("type_id").toString();
                               if (!type.startsWith(QLatin1String("plugin.")) ||
                                   (!filter.isEmpty() && !type.contains(filter))) {
                                   continue;
                               }
                               const QJsonObject request{{"op", "press"}, {"source", source.value("id")}, {"key", key}};
                               const QString answer = QString::fromUtf8(takeCoreString(core_plugin_request(
                                   QJsonDocument(request).toJson(QJsonDocument::Compact).constData())));
                               qInfo().noquote() << "plugin-press:" << source.value("name").toString() << key
                                                 << answer;
                           }
                       });
}

// The first plug-in section under the window, scrolled to the top of the view that holds it.
void revealPluginSection(QWidget* window) {
    QWidget* section = nullptr;
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (child->inherits("tandra::PluginSection")) {
            section = child;
            break;
        }
    }
    if (section == nullptr) {
        return;
    }
    for (QWidget* up = section->parentWidget(); up != nullptr; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area == nullptr || area->widget() == nullptr) {
            continue;
        }
        area->ensureWidgetVisible(section);
        area->verticalScrollBar()->setValue(section->mapTo(area->widget(), QPoint(0, 0)).y());
        return;
    }
}

void picturesLater(const HookFrame& frame, const QString& folder) {
    const int shotsAfter = delaySwitch(frame.arguments, QStringLiteral("--shots-after"), kShotsAfterMs);
    QWidget* window = frame.window;
    const QString layer = switchValue(frame.arguments, QStringLiteral("--plugin-select"));
    if (!layer.isEmpty()) {
        MainWindow* main = frame.main;
        QTimer::singleShot(std::max(0, shotsAfter - kSelectAheadMs), window, [window, main, layer] {
            if (main) {
                main->selectLayerNamed(layer);
            }
            QTimer::singleShot(kRevealAfterSelectMs, window, [window] { revealPluginSection(window); });
        });
    }
    QTimer::singleShot(shotsAfter, window, [window, folder] {
        QDir().mkpath(folder);
        int saved = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(top);
            if (dialog == nullptr || !dialog->isVisible() || dialog->windowTitle().isEmpty()) {
                continue;
            }
            if (savePicture(dialog, QDir(folder).filePath(pictureNameOfTitle(dialog->windowTitle()) + ".png"))) {
                ++saved;
            }
        }
        savePicture(window, QDir(folder).filePath(QStringLiteral("main.png")));
        qInfo().noquote() << "plugin-shots:" << saved << "windows";
        endRun(0);
    });
}

HookRow pluginRow(const QString& name, std::function<void(HookFrame&, const QString&)> arm) {
    HookRow row;
    row.name = name;
    row.value = name == QLatin1String("--plugin-press") ? ValueKind::Text : ValueKind::Path;
    row.run = RunKind::Normal;
    // Install, press and pictures follow one another in one session.
    row.combinable = true;
    row.exitCodes = {0};
    row.arm = std::move(arm);
    return row;
}

}  // namespace

QString pictureNameOfTitle(const QString& title) {
    QString name = title.toLower();
    for (QChar& c : name) {
        if (!c.isLetter() && !c.isDigit()) {
            c = QLatin1Char('-');
        }
    }
    while (name.contains(QLatin1String("--"))) {
        name.replace(QLatin1String("--"), QLatin1String("-"));
    }
    return name;
}

int delaySwitch(const QStringList& arguments, const QString& name, int fallback) {
    const QString value = switchValue(arguments, name);
    return value.isEmpty() ? fallback : switchNumber(arguments, name);
}

std::vector<HookRow> pluginHooks() {
    return {pluginRow(QStringLiteral("--install-plugin-later"), installLater),
            pluginRow(QStringLiteral("--plugin-press"), pressLater),
            pluginRow(QStringLiteral("--plugin-shots"), picturesLater)};
}

}  // namespace tandra::selftest
