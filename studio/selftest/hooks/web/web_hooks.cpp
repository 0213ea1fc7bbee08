#include "selftest/hooks/web/web_hooks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>

#include "automation/editor/automation_editor.h"
#include "automation/panel/touch_portal_import.h"
#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "preview/transitions/transition_bar.h"
#include "preview/transitions/transition_dialogs.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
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
    row.needsValue = true;
    row.withoutValue = QStringLiteral("web-interact: needs a folder");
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

// With "--tp-page": a Touch Portal page imported through its review (pictured, then its
// accept buttons pressed), and the editor of the "Freeze Frame" rule it made, timed, compared
// with the rule it gives back and pictured.
void touchPortalSteps(QWidget* window, CoreClient& client, const QString& page,
                      const std::function<void(QWidget*, const QString&)>& save) {
    QTimer::singleShot(2800, window, [window, &client, page, save] {
        QTimer::singleShot(700, window, [save] {
            QWidget* modal = QApplication::activeModalWidget();
            save(modal, QStringLiteral("touchportal-review.png"));
            if (modal == nullptr) {
                return;
            }
            for (QDialogButtonBox* box : modal->findChildren<QDialogButtonBox*>()) {
                for (QAbstractButton* button : box->buttons()) {
                    if (box->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                        button->click();
                    }
                }
            }
        });
        TouchPortalImport review(client, page, window);
        review.resize(900, 720);
        review.exec();
    });
    QTimer::singleShot(4500, window, [window, &client, save] {
        QJsonObject rule;
        for (const QJsonValue& value : client.readers().collection().value("rules").toArray()) {
            if (value.toObject().value("name").toString() == QLatin1String("Freeze Frame")) {
                rule = value.toObject();
                break;
            }
        }
        if (rule.isEmpty()) {
            return;
        }
        QElapsedTimer timer;
        timer.start();
        auto* editor = new AutomationEditor(client, rule);
        editor->setAttribute(Qt::WA_DeleteOnClose);
        qInfo().noquote() << "layer-by-layer: the editor opened in" << timer.elapsed() << "ms";
        editor->resize(1500, 1200);
        editor->show();
        const QJsonArray before = rule.value("steps").toArray();
        const QJsonArray after = editor->rule().value("steps").toArray();
        qInfo().noquote() << "layer-by-layer: editor round trip"
                          << (before == after ? "same" : "DIFFERENT") << before.size()
                          << after.size();
        for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i) {
            if (before.at(i) != after.at(i)) {
                qWarning().noquote()
                    << "  step" << i
                    << QString::fromUtf8(QJsonDocument(before.at(i).toObject()).toJson(QJsonDocument::Compact))
                    << "->"
                    << QString::fromUtf8(QJsonDocument(after.at(i).toObject()).toJson(QJsonDocument::Compact));
            }
        }
        QTimer::singleShot(500, window, [editor = QPointer<QWidget>(editor), save] {
            save(editor, QStringLiteral("touchportal-freeze-frame-editor.png"));
            if (editor) {
                editor->close();
            }
        });
    });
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
        const std::function<void(QWidget*, const QString&)> save = [ok, folder](QWidget* widget,
                                                                                  const QString& name) {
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
        const QString page = switchValue(frame.arguments, QStringLiteral("--tp-page"));
        if (!page.isEmpty()) {
            touchPortalSteps(window, *frame.client, page, save);
        }
        QTimer::singleShot(page.isEmpty() ? 3000 : 9000, window, [ok] { endRun(*ok ? 0 : 3); });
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
