#include "selftest/hooks/web/web_hooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <memory>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "preview/transitions/transition_bar.h"
#include "preview/transitions/transition_dialogs.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/web/web_interact_hook.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

const char* const kCounterPage =
    "<!doctype html><body style='margin:0;font:bold 72px sans-serif;color:#fff;background:#14532d'>"
    "<div style='padding:48px'>Load #<span id=n></span><br><span id=t></span></div><script>var "
    "n=+(localStorage.n||0)+1;localStorage.n=n;document.getElementById('n').textContent=n;"
    "document.getElementById('t').textContent=new Date().toLocaleTimeString()</script></body>";

HookRow webInteractRow() {
    HookRow row;
    row.name = QStringLiteral("--web-interact");
    row.value = ValueKind::Path;
    row.editsCollection = true;
    row.exitCodes = {0, 1};
    row.arm = [](HookFrame& frame, const QString& folder) {
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        QTimer::singleShot(0, frame.window, [main, client, folder] {
            endRun(main != nullptr && client != nullptr ? webInteractCheck(*main, *client, folder) : 1);
        });
    };
    return row;
}

// The first source of the snapshot named `name` exactly.
QJsonObject sourceByName(const CoreClient& client, const QString& name) {
    for (const QJsonValue& source : client.readers().collection().value("sources").toArray()) {
        if (source.toObject().value("name").toString() == name) {
            return source.toObject();
        }
    }
    return {};
}

bool switchOf(const CoreClient& client, const QString& key) {
    return sourceByName(client, QStringLiteral("Counter"))
        .value("props").toObject().value("values").toObject()
        .value(key).toObject().value("v").toBool(false);
}

bool storesSwitch(const CoreClient& client, const QString& key) {
    return sourceByName(client, QStringLiteral("Counter"))
        .value("props").toObject().value("values").toObject().contains(key);
}

struct RefreshRun {
    MainWindow* main = nullptr;
    CoreClient* client = nullptr;
    QString folder;
    QStringList failures;

    InspectorPanel* inspector() const { return main->findChild<InspectorPanel*>(); }
    QCheckBox* box(const char* name) const {
        InspectorPanel* panel = inspector();
        return panel != nullptr ? panel->findChild<QCheckBox*>(QString::fromLatin1(name)) : nullptr;
    }
};

// The page file and the two layers: one made here, one imported with another program's settings.
bool addRefreshPages(CoreClient& client, const QString& folder) {
    QDir().mkpath(folder);
    const QString page = QDir(folder).absoluteFilePath(QStringLiteral("counter.html"));
    QFile file(page);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(kCounterPage) <= 0) {
        return false;
    }
    file.close();
    const QJsonArray counter = newSourceValues(
        client, QStringLiteral("tandra.browser"), QStringLiteral("Counter"),
        QJsonObject{{"url", typedText(page)}, {"width", typedInt(1280)}, {"height", typedInt(720)}},
        false, {});
    QJsonArray imported = newSourceValues(client, QStringLiteral("tandra.browser"),
                                          QStringLiteral("Imported alerts"), {}, false, {});
    // Only the imported settings: what the page shows comes from them.
    const QJsonObject settings{{"url", page},          {"restart_when_active", true},
                               {"shutdown", true},     {"width", 800},
                               {"height", 600}};
    for (qsizetype i = 0; i < imported.size(); ++i) {
        QJsonObject command = imported.at(i).toObject();
        if (command.value("cmd").toString() == QLatin1String("create_source")) {
            QJsonObject props = command.value("props").toObject();
            props.insert("values", QJsonObject{{"obs_settings",
                                                QJsonObject{{"t", "opaque"}, {"v", settings}}}});
            command.insert("props", props);
            imported.replace(i, command);
        }
    }
    return client.transact(QStringLiteral("Add page"), counter) &&
           client.transact(QStringLiteral("Add imported page"), imported);
}

void refreshSteps(const std::shared_ptr<RefreshRun>& run, QWidget* window) {
    QTimer::singleShot(400, window, [run, window] {
        if (!run->main->selectLayerNamed(QStringLiteral("Imported alerts"))) {
            run->failures << QStringLiteral("no imported layer");
        }
        QTimer::singleShot(400, window, [run, window] {
            if (QCheckBox* refresh = run->box("WebRefreshWhenShown"); refresh == nullptr) {
                run->failures << QStringLiteral("no Refresh when shown in the Inspector (imported)");
            } else if (!refresh->isChecked()) {
                run->failures << QStringLiteral("an OBS page with restart_when_active shows unticked");
            }
            if (QCheckBox* shut = run->box("WebShutDownWhenHidden"); shut == nullptr) {
                run->failures << QStringLiteral("no Shut down when hidden in the Inspector (imported)");
            } else if (!shut->isChecked()) {
                run->failures << QStringLiteral(
                    "an OBS page with shutdown shows Shut down when hidden unticked");
            }
            if (!run->main->selectLayerNamed(QStringLiteral("Counter"))) {
                run->failures << QStringLiteral("no Counter layer");
            }
            QTimer::singleShot(400, window, [run, window] {
                QCheckBox* refresh = run->box("WebRefreshWhenShown");
                if (refresh == nullptr) {
                    run->failures << QStringLiteral("no Refresh when shown in the Inspector");
                } else {
                    if (refresh->isChecked()) {
                        run->failures << QStringLiteral("a new page has it on");
                    }
                    if (refresh->text() != QCoreApplication::translate("tandra::InspectorPanel",
                                                                       "Refresh when shown")) {
                        run->failures << QStringLiteral("it reads ") + refresh->text();
                    }
                    refresh->click();
                    if (!switchOf(*run->client, QStringLiteral("refresh_when_shown"))) {
                        run->failures << QStringLiteral("ticking it didn't set the page's switch");
                    }
                }
                QTimer::singleShot(500, window, [run] {
                    if (QCheckBox* shown = run->box("WebRefreshWhenShown")) {
                        InspectorPanel* panel = run->inspector();
                        if (auto* scroll = panel->findChild<QScrollArea*>()) {
                            scroll->ensureWidgetVisible(shown, 0, 160);
                        }
                        QApplication::processEvents();
                        savePicture(panel, run->folder + QStringLiteral("/inspector.png"));
                        savePicture(run->main, run->folder + QStringLiteral("/window.png"));
                    }
                    run->client->undo();
                    if (storesSwitch(*run->client, QStringLiteral("refresh_when_shown"))) {
                        run->failures << QStringLiteral("undo left the switch on");
                    }
                    QCheckBox* shut = run->box("WebShutDownWhenHidden");
                    if (shut == nullptr) {
                        run->failures << QStringLiteral("no Shut down when hidden in the Inspector");
                    } else {
                        if (shut->isChecked()) {
                            run->failures << QStringLiteral("a new page shuts down when hidden");
                        }
                        shut->click();
                        if (!switchOf(*run->client, QStringLiteral("shut_down_when_hidden"))) {
                            run->failures << QStringLiteral(
                                "ticking Shut down when hidden didn't set the page's switch");
                        }
                    }
                    if (run->failures.isEmpty()) {
                        qInfo().noquote() << "web-refresh: ok";
                        endRun(0);
                    } else {
                        qInfo().noquote() << "web-refresh: FAIL " + run->failures.join(QStringLiteral("; "));
                        endRun(6);
                    }
                });
            });
        });
    });
}

HookRow webRefreshRow() {
    HookRow row;
    row.name = QStringLiteral("--web-refresh");
    row.value = ValueKind::Path;
    row.editsCollection = true;
    row.exitCodes = {0, 6};
    row.arm = [](HookFrame& frame, const QString& folder) {
        auto run = std::make_shared<RefreshRun>();
        run->main = frame.main;
        run->client = frame.client;
        run->folder = folder;
        if (run->main == nullptr || run->client == nullptr ||
            !addRefreshPages(*run->client, folder)) {
            qInfo().noquote() << "web-refresh: FAIL the pages weren't added";
            QTimer::singleShot(0, frame.window, [] { endRun(6); });
            return;
        }
        refreshSteps(run, frame.window);
    };
    return row;
}

HookRow layerByLayerRow() {
    HookRow row;
    row.name = QStringLiteral("--layer-by-layer");
    row.value = ValueKind::Path;
    row.editsCollection = true;
    row.exitCodes = {0, 3, 6};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QWidget* window = frame.window;
        QJsonObject transition =
            CoreClient::transitionInfo(QStringLiteral("layer_by_layer"), 0);
        transition.insert("stagger_ms", 120);
        transition.insert("overlap", 0.25);
        if (frame.client == nullptr || !frame.client->setDefaultTransition(transition)) {
            qInfo().noquote() << "layer-by-layer: the core refused the transition";
            QTimer::singleShot(0, window, [] { endRun(6); });
            return;
        }
        window->show();
        QDir().mkpath(folder);
        auto ok = std::make_shared<bool>(true);
        const auto save = [ok, folder](QWidget* widget, const QString& name) {
            if (!savePicture(widget, folder + QLatin1Char('/') + name)) {
                *ok = false;
                qWarning().noquote() << "layer-by-layer: couldn't save" << name;
            }
        };
        QTimer::singleShot(1500, window, [window, save] {
            if (auto* bar = window->findChild<TransitionBar*>()) {
                save(bar, QStringLiteral("transition-bar.png"));
            }
        });
        QTimer::singleShot(1800, window, [window, save, transition] {
            // The settings dialog runs modally; its picture is taken 500 ms in, then it closes.
            QTimer::singleShot(500, window, [save] {
                QWidget* modal = QApplication::activeModalWidget();
                save(modal, QStringLiteral("layer-by-layer-settings.png"));
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->reject();
                }
            });
            QJsonObject edited = transition;
            layerByLayerDialog(window, edited);
        });
        QTimer::singleShot(3000, window, [ok] { endRun(*ok ? 0 : 3); });
    };
    return row;
}

}  // namespace

std::vector<HookRow> webHooks() {
    std::vector<HookRow> rows;
    rows.push_back(webInteractRow());
    rows.push_back(webRefreshRow());
    rows.push_back(layerByLayerRow());
    return rows;
}

}  // namespace tandra::selftest
