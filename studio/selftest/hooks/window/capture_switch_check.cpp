#include "selftest/hooks/window/capture_switch_check.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QWidgetAction>

#include <cmath>
#include <functional>
#include <memory>

#include "capture/capture_lists.h"
#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "panels/layers_panel.h"
#include "preview/widget/preview_widget.h"
#include "settings/permissions/permissions.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/live/stream_info_banner_hook.h"
#include "selftest/hooks/window/capture_fixture_lists.h"
#include "sources/typed_values.h"
#include "theme/reorder_list.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kListsLimitMs = 15000;
constexpr int kSystemListsMs = 30000;
constexpr int kSubmenuOpenMs = 2000;
constexpr int kMenuRunLimitMs = 10000;
constexpr int kMenuPollMs = 10;
constexpr int kAttempts = 3;
constexpr int kLateListsMs = 5000;
constexpr double kOpenAtOnceMs = 50.0;
constexpr double kLookingAtOnceMs = 5.0;

QString t(const char* text) {
    return QObject::tr(text);
}

QString millis(double ms) {
    return QString::number(ms, 'f', 2);
}

void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), false, 1);
    QApplication::sendEvent(widget, &release);
}

void closeEveryPopup() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// The first command entry (no heading) whose text starts with `prefix`.
QAction* findAction(const QMenu* menu, const QString& prefix) {
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && qobject_cast<QWidgetAction*>(action) == nullptr && action->text().startsWith(prefix)) {
            return action;
        }
    }
    return nullptr;
}

QAction* firstChecked(const QMenu* menu) {
    for (QAction* action : menu->actions()) {
        if (action->isChecked()) {
            return action;
        }
    }
    return nullptr;
}

void chooseEntry(QMenu* submenu, QAction* action) {
    if (action == nullptr) {
        return;
    }
    submenu->setActiveAction(action);
    pressKey(submenu, Qt::Key_Return);
}

// Runs the opener (a context menu runs modally until it closes); a 10 ms poll inside it hands the
// first visible menu to `handler`, then closes what is still open. A run without a menu ends after
// just over 10 s. Whether a menu was handed over.
bool catchMenu(const std::function<void()>& opener, const std::function<void(QMenu*)>& handler) {
    QElapsedTimer clock;
    clock.start();
    auto caught = std::make_shared<bool>(false);
    QTimer poll;
    poll.setInterval(kMenuPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&poll, &clock, caught, &handler] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (*caught || menu == nullptr || !menu->isVisible()) {
            if (clock.elapsed() > kMenuRunLimitMs) {
                poll.stop();
                closeEveryPopup();
            }
            return;
        }
        *caught = true;
        poll.stop();
        const QPointer<QMenu> kept(menu);
        handler(menu);
        if (kept != nullptr && kept->isVisible()) {
            closeEveryPopup();
        }
    });
    poll.start();
    opener();
    poll.stop();
    return *caught;
}

// The menu's Capture submenu opened with the Right key as a user would; null when it has none or
// it doesn't open.
QMenu* openCapture(QMenu* menu) {
    auto* submenu = menu->findChild<QMenu*>(QStringLiteral("CaptureSwitchMenu"));
    if (submenu == nullptr) {
        return nullptr;
    }
    menu->setActiveAction(submenu->menuAction());
    pressKey(menu, Qt::Key_Right);
    return waitForCondition([submenu] { return submenu->isVisible(); }, kSubmenuOpenMs) ? submenu : nullptr;
}

void saveShot(QWidget* window, const QList<QWidget*>& popups, const QStringList& folders, const QString& name) {
    QImage image = window->grab().toImage();
    {
        QPainter painter(&image);
        for (QWidget* popup : popups) {
            if (popup != nullptr && popup->isVisible()) {
                painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popup->grab());
            }
        }
    }
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && QDir().mkpath(folder)) {
            image.save(QDir(folder).filePath(name));
        }
    }
}

QString valueOf(const CoreClient& core, const QString& sourceId, const QString& key) {
    const QJsonObject values =
        core.readers().source(sourceId).value("props").toObject().value("values").toObject();
    return values.value(key).toObject().value("v").toVariant().toString();
}

int pickOf(const CoreClient& core, const QString& sourceId) {
    const QJsonObject values =
        core.readers().source(sourceId).value("props").toObject().value("values").toObject();
    return values.value("pick").toObject().value("v").toInt();
}

QJsonObject createSourceCommand(const QString& id, const QString& typeId, const QString& name, const QJsonObject& values) {
    return QJsonObject{{"cmd", "create_source"}, {"id", id}, {"type_id", typeId}, {"name", name},
                       {"props", QJsonObject{{"values", values}}}, {"audio", QJsonValue::Null}};
}

QJsonObject newItemRecord(const QString& sourceId, double x, double y, double width, double height) {
    const QJsonObject bounds{{"kind", "stretch"}, {"size", QJsonArray{width, height}}, {"align", QJsonArray{0, 0}},
                             {"crop_to_bounds", false}};
    const QJsonObject transform{{"pos", QJsonArray{x, y}}, {"anchor", QJsonArray{0, 0}}, {"scale", QJsonArray{1, 1}},
                                {"rotation", 0}, {"bounds", bounds}};
    return QJsonObject{{"id", CoreClient::newId()},
                       {"scene_item_id", 0},
                       {"content", QJsonObject{{"kind", "source"}, {"source", sourceId}}},
                       {"label", QJsonValue::Null},
                       {"visible", true},
                       {"locked", false},
                       {"placement", QJsonObject{{"kind", "free"}, {"transform", transform}}},
                       {"crop", QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}},
                       {"blend", "normal"},
                       {"pin_top", false}};
}

struct CaptureCase {
    QString kind;
    QString layerId;
    QString sourceId;
    QStringList expected;
    QString pick;
    QString undoLabel;
    std::function<bool()> shows;
    std::function<bool()> back;
};

struct CaptureSwitchRun {
    MainWindow* window = nullptr;
    CoreClient* core = nullptr;
    ReorderList* rows = nullptr;
    PreviewWidget* preview = nullptr;
    QStringList folders;
    QString tag;
    int failed = 0;

    void reportLine(bool held, const QString& text) {
        if (!held) {
            ++failed;
        }
        qInfo().noquote() << (held ? QStringLiteral("capture-switch: ok    ") : QStringLiteral("capture-switch: FAIL  ")) + text;
    }

    // Opens the layer's Capture submenu through its row or the preview and hands both menus to
    // `handler`; three tries. Whether the handler ran.
    bool openLayerCapture(const QString& layerId, bool throughPreview, const std::function<void(QMenu*, QMenu*)>& handler) {
        std::function<void()> opener;
        if (throughPreview) {
            const QRectF canvas = preview->canvasRect();
            QPoint at(-1, -1);
            for (int r = 0; r < 24 && at.x() < 0; ++r) {
                for (int c = 0; c < 48; ++c) {
                    const QPointF sample(canvas.left() + canvas.width() * (c + 0.5) / 48,
                                         canvas.top() + canvas.height() * (r + 0.5) / 24);
                    if (preview->pickAt(sample, false) == layerId) {
                        at = QPoint(int(std::lround(sample.x())), int(std::lround(sample.y())));
                        break;
                    }
                }
            }
            if (at.x() < 0) {
                return false;
            }
            QPointer<PreviewWidget> target(preview);
            opener = [target, at] {
                if (target != nullptr) {
                    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at), Qt::NoModifier);
                    QApplication::sendEvent(target, &event);
                }
            };
        } else {
            QRect rect;
            for (int i = 0; i < rows->count(); ++i) {
                if (rows->item(i)->data(Qt::UserRole + 1).toString() == layerId) {
                    rect = rows->visualItemRect(rows->item(i));
                    break;
                }
            }
            if (!rect.isValid()) {
                return false;
            }
            QPointer<ReorderList> list(rows);
            opener = [list, centre = rect.center()] {
                if (list != nullptr) {
                    emit list->customContextMenuRequested(centre);
                }
            };
        }
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            bool opened = false;
            catchMenu(opener, [&opened, &handler](QMenu* menu) {
                if (QMenu* submenu = openCapture(menu)) {
                    opened = true;
                    handler(menu, submenu);
                }
            });
            if (opened) {
                return true;
            }
            qInfo().noquote() << QStringLiteral("capture-switch: (the menu didn't stay up on right-click %1; again)").arg(attempt);
            waitForCondition([] { return false; }, 200);
        }
        return false;
    }

    void shot(QMenu* menu, QMenu* submenu, const QString& name) {
        saveShot(window, {menu, submenu}, folders, name);
    }
};

void menuPass(CaptureSwitchRun& run, const QList<CaptureCase>& cases) {
    CoreClient& core = *run.core;
    for (const bool throughPreview : {false, true}) {
        const QString place = throughPreview ? QStringLiteral("preview") : QStringLiteral("layers");
        for (const CaptureCase& c : cases) {
            const QString label = QStringLiteral("%1, %2").arg(c.kind, place);
            double fillMs = -1;
            QList<CaptureMenuEntry> entries;
            const QString before = core.undoLabel();
            const bool opened = run.openLayerCapture(c.layerId, throughPreview, [&](QMenu* menu, QMenu* submenu) {
                fillMs = submenu->property("tandraFillMs").toDouble();
                entries += captureMenuEntries(submenu);
                run.shot(menu, submenu, QStringLiteral("capture-switch-%1-%2-%3.png").arg(run.tag, c.kind, place));
                chooseEntry(submenu, firstChecked(submenu));
            });
            run.reportLine(opened && !entries.isEmpty(),
                           QStringLiteral("%1: Capture › opens (filled in %2 ms on the UI thread)").arg(label, millis(fillMs)));
            run.reportLine(fillMs >= 0 && fillMs < kOpenAtOnceMs,
                           QStringLiteral("%1: opening it never waits for the system (%2 ms)").arg(label, millis(fillMs)));
            const QString listed = captureEntriesText(entries);
            run.reportLine(listed == c.expected.join(QStringLiteral(" | ")), QStringLiteral("%1: lists %2").arg(label, listed));
            run.reportLine(core.undoLabel() == before,
                           QStringLiteral("%1: choosing the ticked one changes nothing (undo: \"%2\")").arg(label, core.undoLabel()));

            QElapsedTimer click;
            bool clicked = false;
            run.openLayerCapture(c.layerId, throughPreview, [&](QMenu*, QMenu* submenu) {
                if (QAction* action = findAction(submenu, c.pick)) {
                    submenu->setActiveAction(action);
                    click.start();
                    clicked = true;
                    pressKey(submenu, Qt::Key_Return);
                }
            });
            const double committedMs = clicked ? double(click.nsecsElapsed()) / 1e6 : -1.0;
            run.reportLine(c.shows(), QStringLiteral("%1: \"%2\" chosen, the capture shows it (committed %3 ms after the click)")
                                          .arg(label, c.pick, millis(committedMs)));
            const QString after = core.undoLabel();
            run.reportLine(after == c.undoLabel, QStringLiteral("%1: as one undo step, \"%2\" (%3)").arg(label, c.undoLabel, after));
            if (after == c.undoLabel) {
                core.undo();
                run.reportLine(c.back(), QStringLiteral("%1: undo puts it back").arg(label));
                run.reportLine(core.undoLabel() == before,
                               QStringLiteral("%1: and leaves nothing else to undo (\"%2\")").arg(label, core.undoLabel()));
            }
        }
    }
}

// "Pick another…" on the window layer (where the studio lists windows itself) and the game layer:
// the Inspector shows that layer alone with its full list unfolded, in view and focused.
void pickAnotherStage(CaptureSwitchRun& run, const QString& windowLayer, const QString& gameLayer) {
    const capture::ListSources system = capture::ListSources::system();
    QList<QPair<QString, QString>> layers;
    if (!system.chooser || system.chooser() == 0) {
        layers.append({QStringLiteral("window"), windowLayer});
    }
    layers.append({QStringLiteral("game"), gameLayer});
    auto* inspector = run.window->findChild<InspectorPanel*>();
    for (const auto& [kind, layerId] : layers) {
        run.openLayerCapture(layerId, false, [](QMenu*, QMenu* submenu) {
            QAction* pick = submenu->findChild<QAction*>(QStringLiteral("CapturePickAnother"));
            chooseEntry(submenu, pick != nullptr ? pick : findAction(submenu, t("Pick another")));
        });
        QPointer<QComboBox> list;
        waitForCondition(
            [&list, inspector] {
                FieldRow* row = inspector != nullptr ? inspector->sourceRow(QStringLiteral("window")) : nullptr;
                QComboBox* box = row != nullptr ? row->choiceBox() : nullptr;
                if (box != nullptr && box->isVisible() && box->window()->focusWidget() == box) {
                    list = box;
                }
                return list != nullptr;
            },
            3000);
        run.reportLine(list != nullptr && run.preview->selectedItem() == layerId,
                       QStringLiteral("%1, Pick another…: that layer in the Inspector, its list at hand (%2 entries)")
                           .arg(kind)
                           .arg(list != nullptr ? list->count() : 0));
        if (list == nullptr) {
            continue;
        }
        // The picture shows the list as the person opens it next.
        list->showPopup();
        waitForCondition([&list] { return list == nullptr || list->view()->isVisible(); }, 1000);
        if (list == nullptr) {
            continue;
        }
        QImage image = run.window->grab().toImage();
        {
            QPainter painter(&image);
            QWidget* popup = list->view()->window();
            painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - run.window->mapToGlobal(QPoint(0, 0)), popup->grab());
        }
        for (const QString& folder : run.folders) {
            if (!folder.isEmpty() && QDir().mkpath(folder)) {
                image.save(QDir(folder).filePath(QStringLiteral("capture-switch-%1-%2-pick-another.png").arg(run.tag, kind)));
            }
        }
        list->hidePopup();
        waitForCondition([&list] { return list == nullptr || !list->view()->isVisible(); }, 1000);
    }
    // The unfolded lists took the keyboard focus; with no window manager to hand it back, it is
    // left on a closed list, and a moment later the application reads as deactivated, which
    // closes whatever menu is open then. Give it back to the window as a person's click would.
    run.window->activateWindow();
    waitForCondition([&run] { return run.window->isActiveWindow(); }, kSubmenuOpenMs);
}

void nothingKeptYet(CaptureSwitchRun& run, const QString& windowLayer) {
    capture::CaptureLists& lists = capture::CaptureLists::instance();
    lists.setSources(slowStandIns(), true);
    double fillMs = -1;
    QList<CaptureMenuEntry> atOnce;
    QList<CaptureMenuEntry> later;
    bool stayedOpen = false;
    run.openLayerCapture(windowLayer, false, [&](QMenu*, QMenu* submenu) {
        fillMs = submenu->property("tandraFillMs").toDouble();
        atOnce = captureMenuEntries(submenu);
        waitForCondition([&lists] { return lists.isLoaded(); }, kLateListsMs);
        // The open menu refills from a queued call once the lists are in: wait for that, not
        // for a time a loaded machine may outrun.
        waitForCondition([submenu] { return captureMenuEntries(submenu).size() >= 4; }, kLateListsMs);
        later = captureMenuEntries(submenu);
        stayedOpen = submenu->isVisible();
    });
    run.reportLine(captureEntriesText(atOnce) == t("Looking\u2026") && fillMs >= 0 && fillMs < kLookingAtOnceMs,
                   QStringLiteral("nothing kept yet: \"Looking…\" at once (%1 ms), never a wait").arg(millis(fillMs)));
    const QString filled = captureEntriesText(later);
    run.reportLine(later.size() >= 4 && filled.contains(QStringLiteral("✓ Notes")),
                   QStringLiteral("and the open menu fills in when the lists arrive (%1%2)")
                       .arg(filled, stayedOpen ? QString() : QStringLiteral("; the menu closed before they came")));
}

void desktopChooses(CaptureSwitchRun& run, const QList<CaptureCase>& cases, const QString& gameLayer) {
    CoreClient& core = *run.core;
    run.reportLine(loadLists(standIns(1), kListsLimitMs, true), QStringLiteral("the stand-in lists arrive, the desktop choosing"));
    for (const CaptureCase& c : cases) {
        if (c.kind == QLatin1String("game")) {
            continue;
        }
        const QString before = core.undoLabel();
        QList<CaptureMenuEntry> entries;
        run.openLayerCapture(c.layerId, false, [&](QMenu* menu, QMenu* submenu) {
            entries += captureMenuEntries(submenu);
            run.shot(menu, submenu, QStringLiteral("capture-switch-%1-%2-system-dialog.png").arg(run.tag, c.kind));
            chooseEntry(submenu, findAction(submenu, t("Choose again")));
        });
        const QString listed = captureEntriesText(entries);
        run.reportLine(listed == t("Choose again\u2026"),
                       QStringLiteral("%1, desktop chooses: only \"Choose again…\", no made-up list (%2)").arg(c.kind, listed));
        const QString after = core.undoLabel();
        run.reportLine(pickOf(core, c.sourceId) == 1 && after == t("Choose again"),
                       QStringLiteral("%1: Choose again asks anew (pick %2), one undo step (\"%3\")")
                           .arg(c.kind)
                           .arg(pickOf(core, c.sourceId))
                           .arg(after));
        if (after == t("Choose again")) {
            core.undo();
            run.reportLine(pickOf(core, c.sourceId) == 0 && core.undoLabel() == before,
                           QStringLiteral("%1: undo puts it back").arg(c.kind));
        }
    }
    QList<CaptureMenuEntry> entries;
    run.openLayerCapture(gameLayer, true, [&](QMenu* menu, QMenu* submenu) {
        entries += captureMenuEntries(submenu);
        run.shot(menu, submenu, QStringLiteral("capture-switch-%1-game-system-dialog.png").arg(run.tag));
    });
    const QString listed = captureEntriesText(entries);
    run.reportLine(listed.startsWith(QStringLiteral("✓ Whichever game is in front | [GAMES] | Hades II")) &&
                       listed.contains(QStringLiteral("[OTHER WINDOWS (XWAYLAND)]")),
                   QStringLiteral("game capture, desktop chooses: keeps what XWayland lists (%1)").arg(listed));
}

void systemLists(CaptureSwitchRun& run, const QList<CaptureCase>& cases) {
    capture::CaptureLists& shared = capture::CaptureLists::instance();
    if (permissions::status(permissions::Screen) >= 2) {
        shared.setSources(capture::ListSources::system(), false);
        QList<CaptureMenuEntry> entries;
        for (const CaptureCase& c : cases) {
            if (c.kind == QLatin1String("window")) {
                run.openLayerCapture(c.layerId, false, [&](QMenu* menu, QMenu* submenu) {
                    entries += captureMenuEntries(submenu);
                    run.shot(menu, submenu, QStringLiteral("capture-switch-%1-window-allow-screen.png").arg(run.tag));
                });
            }
        }
        const QString listed = captureEntriesText(entries);
        run.reportLine(listed == t("Allow screen recording…"),
                       QStringLiteral("screen recording not allowed here: the menu offers to allow it, nothing is looked up (%1)").arg(listed));
        return;
    }
    const bool loaded = loadLists(capture::ListSources::system(), kSystemListsMs, false);
    const capture::Lists& lists = shared.lists();
    run.reportLine(loaded, QStringLiteral("the system's lists: %1 display(s), %2 window(s), chooser %3, looked up off the UI thread in %4 ms")
                               .arg(lists.displays.size())
                               .arg(lists.windows.size())
                               .arg(lists.chooser)
                               .arg(millis(shared.listingMs())));
    for (const CaptureCase& c : cases) {
        double fillMs = -1;
        QList<CaptureMenuEntry> entries;
        run.openLayerCapture(c.layerId, false, [&](QMenu* menu, QMenu* submenu) {
            fillMs = submenu->property("tandraFillMs").toDouble();
            entries += captureMenuEntries(submenu);
            run.shot(menu, submenu, QStringLiteral("capture-switch-%1-%2-system-lists.png").arg(run.tag, c.kind));
        });
        const QString listed = captureEntriesText(entries);
        run.reportLine(!entries.isEmpty() && fillMs >= 0 && fillMs < kOpenAtOnceMs,
                       QStringLiteral("%1, the system's lists: filled in %2 ms (%3)").arg(c.kind, millis(fillMs), listed));
        const int chooser = shared.lists().chooser;
        if (chooser != 0 && c.kind != QLatin1String("game")) {
            run.reportLine(listed == t("Choose again…"),
                           QStringLiteral("%1: this desktop's dialog chooses, so only \"Choose again…\"").arg(c.kind));
        }
        if (chooser == 0 && c.kind == QLatin1String("window")) {
            int offered = 0;
            for (const CaptureMenuEntry& entry : entries) {
                offered += entry.enabled && !entry.heading && !entry.text.startsWith(t("Pick another")) &&
                                   !entry.text.contains(t("(not open)"))
                               ? 1
                               : 0;
            }
            run.reportLine(offered == shared.lists().windows.size(),
                           QStringLiteral("window: every window the system lists is offered (%1 of %2)")
                               .arg(offered)
                               .arg(shared.lists().windows.size()));
        }
        if (chooser == 0 && c.kind == QLatin1String("display") && !shared.lists().displays.isEmpty()) {
            run.reportLine(entries.size() == shared.lists().displays.size(),
                           QStringLiteral("display: every display the system lists is offered (%1 of %2)")
                               .arg(entries.size())
                               .arg(shared.lists().displays.size()));
        }
    }
}

int captureSwitchCheck(MainWindow& window, CoreClient& core, const QString& folder) {
    CaptureSwitchRun run;
    run.window = &window;
    run.core = &core;
    run.folders = {QDir(folder).filePath(QStringLiteral("shots")), qEnvironmentVariable("TANDRA_CAPTURE_SWITCH_SHOTS")};
    run.tag = qEnvironmentVariableIsSet("TANDRA_CAPTURE_SWITCH_TAG") ? qEnvironmentVariable("TANDRA_CAPTURE_SWITCH_TAG")
                                                                     : QStringLiteral("offscreen");
    window.resize(1440, 900);
    window.show();
    waitForCondition([&window] { return window.isVisible(); }, 3000);

    const StateReaders& state = core.readers();
    const QString canvas = state.mainCanvas().value("id").toString();
    const QString scene = state.editScene();
    const QString displaySource = CoreClient::newId();
    const QString windowSource = CoreClient::newId();
    const QString gameSource = CoreClient::newId();
    const QJsonObject displayItem = newItemRecord(displaySource, 0.05, 0.25, 0.5, 0.5);
    const QJsonObject windowItem = newItemRecord(windowSource, 0.64, 0.25, 0.5, 0.5);
    const QJsonObject gameItem = newItemRecord(gameSource, 1.23, 0.25, 0.5, 0.5);
    QJsonArray commands{
        createSourceCommand(displaySource, QStringLiteral("tandra.display_capture"), QStringLiteral("Desk"), QJsonObject{}),
        createSourceCommand(windowSource, QStringLiteral("tandra.window_capture"), QStringLiteral("Notes window"),
                            QJsonObject{{"window", typedText(QStringLiteral("Notes:notes:notes.exe"))},
                                        {"priority", QJsonObject{{"t", "int"}, {"v", 2}}}}),
        createSourceCommand(gameSource, QStringLiteral("tandra.game_capture"), QStringLiteral("Game"),
                            QJsonObject{{"capture_mode", typedEnum(QStringLiteral("any_fullscreen"))}})};
    for (const QJsonObject& item : {displayItem, windowItem, gameItem}) {
        commands.append(QJsonObject{{"cmd", "add_item"}, {"scene", scene}, {"canvas", canvas}, {"item", item}});
    }
    run.reportLine(core.transact(QStringLiteral("Captures"), commands), QStringLiteral("three capture layers made"));
    const QString displayLayer = displayItem.value("id").toString();
    const QString windowLayer = windowItem.value("id").toString();
    const QString gameLayer = gameItem.value("id").toString();
    waitForCondition([] { return false; }, 300);

    if (LayersPanel* panel = window.findChild<LayersPanel*>()) {
        run.rows = panel->findChild<ReorderList*>();
    }
    for (PreviewWidget* preview : window.findChildren<PreviewWidget*>()) {
        if (preview->isVisible() && !preview->isVertical()) {
            run.preview = preview;
        }
    }
    run.reportLine(run.rows != nullptr && run.preview != nullptr, QStringLiteral("the Layers panel and the preview are up"));
    if (run.rows == nullptr || run.preview == nullptr) {
        return 1;
    }
    run.reportLine(loadLists(standIns(0), kListsLimitMs, true), QStringLiteral("the stand-in lists arrive (off the UI thread)"));

    const QString hades = QStringLiteral("Hades II:SDL_app:Hades2.exe");
    const QList<CaptureCase> cases{
        {QStringLiteral("display"), displayLayer, displaySource,
         {QStringLiteral("DELL U2720Q · 2560×1440 · left"), QStringLiteral("✓ LG UltraFine · 1920×1080 · right")},
         QStringLiteral("DELL U2720Q"), t("Display"),
         [&core, displaySource] { return valueOf(core, displaySource, "display") == QLatin1String(R"(\\?\DISPLAY#DELA1E4)"); },
         [&core, displaySource] { return valueOf(core, displaySource, "display").isEmpty(); }},
        {QStringLiteral("window"), windowLayer, windowSource,
         {QStringLiteral("[GAMES]"), QStringLiteral("Hades II  ·  Hades2.exe"), QStringLiteral("[OTHER WINDOWS]"),
          QStringLiteral("✓ Notes  ·  notes.exe"), QStringLiteral("Twitch chat - Google Chrome  ·  chrome.exe"),
          QStringLiteral("Pick another…")},
         QStringLiteral("Hades II"), t("Window"), [&core, windowSource, hades] { return valueOf(core, windowSource, "window") == hades; },
         [&core, windowSource] { return valueOf(core, windowSource, "window") == QLatin1String("Notes:notes:notes.exe"); }},
        {QStringLiteral("game"), gameLayer, gameSource,
         {QStringLiteral("✓ Whichever game is in front"), QStringLiteral("[GAMES]"), QStringLiteral("Hades II  ·  Hades2.exe"),
          QStringLiteral("[OTHER WINDOWS]"), QStringLiteral("Notes  ·  notes.exe"),
          QStringLiteral("Twitch chat - Google Chrome  ·  chrome.exe"), QStringLiteral("Pick another…")},
         QStringLiteral("Hades II"), t("Window"),
         [&core, gameSource, hades] {
             return valueOf(core, gameSource, "capture_mode") == QLatin1String("window") && valueOf(core, gameSource, "window") == hades;
         },
         [&core, gameSource] {
             return valueOf(core, gameSource, "capture_mode") == QLatin1String("any_fullscreen") &&
                    valueOf(core, gameSource, "window").isEmpty();
         }},
    };
    menuPass(run, cases);
    pickAnotherStage(run, windowLayer, gameLayer);
    nothingKeptYet(run, windowLayer);
    desktopChooses(run, cases, gameLayer);
    systemLists(run, cases);

    qInfo().noquote() << (run.failed == 0 ? QStringLiteral("capture-switch: ok")
                                          : QStringLiteral("capture-switch: %1 failed").arg(run.failed));
    return run.failed == 0 ? 0 : 1;
}

}  // namespace

QList<CaptureMenuEntry> captureMenuEntries(const QMenu* menu) {
    QList<CaptureMenuEntry> entries;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        CaptureMenuEntry entry;
        if (const auto* heading = qobject_cast<const QWidgetAction*>(action)) {
            entry.heading = true;
            if (const QWidget* shown = heading->defaultWidget()) {
                for (const QLabel* label : shown->findChildren<QLabel*>()) {
                    entry.text += label->text();
                }
            }
        } else {
            entry.text = action->text();
            entry.enabled = action->isEnabled();
            entry.checkable = action->isCheckable();
            entry.checked = action->isChecked();
        }
        entries.append(entry);
    }
    return entries;
}

QString captureEntriesText(const QList<CaptureMenuEntry>& entries) {
    QStringList pieces;
    for (const CaptureMenuEntry& entry : entries) {
        pieces << (entry.heading ? QStringLiteral("[%1]").arg(entry.text)
                                 : (entry.checked ? QStringLiteral("✓ ") : QString()) + entry.text);
    }
    return pieces.join(QStringLiteral(" | "));
}

HookRow captureSwitchHook() {
    HookRow row;
    row.name = QStringLiteral("--capture-switch");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    // It adds capture layers to the scene.
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame& frame, const QString& folder) {
        MainWindow* window = frame.main;
        CoreClient* core = frame.client;
        QDir().mkpath(folder);
        // The whole check runs on the loop's first turn, with its own waits; the loop then ends.
        QTimer::singleShot(0, qApp, [window, core, folder] {
            endRun(window != nullptr && core != nullptr ? captureSwitchCheck(*window, *core, folder) : 1);
        });
    };
    return row;
}

}  // namespace tandra::selftest
