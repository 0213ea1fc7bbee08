#include "selftest/hooks/preview/projector_check.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QScreen>
#include <QTimer>

#include <functional>

#include "core/core_client.h"
#include "preview/projectors/projector_menu.h"
#include "preview/projectors/projector_window.h"
#include "preview/widget/layer_menu_filler.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/steps.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {
namespace projector_check {

constexpr int kStartMs = 0;
constexpr int kSliceMs = 5;
constexpr int kMenuTickMs = 10;
constexpr int kMenuLimitMs = 10000;
// New pictures the source projector must paint, and how long they may take: a busy machine
// paints slowly, a projector that stopped never gets there.
constexpr int kNewFrames = 10;
constexpr int kNewFramesLimitMs = 20000;

const QString kDash = QString::fromUtf8("\u2013");
const QString kTimes = QString::fromUtf8("\u00d7");

struct Check {
    int failures = 0;
    void line(bool ok, const QString& label) {
        qInfo().noquote() << projectorLine(ok, label);
        failures += ok ? 0 : 1;
    }
};

void note(const QString& text) {
    qInfo().noquote() << QStringLiteral("projectors: note  ") + text;
}

bool waitFor(const std::function<bool()>& condition, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (condition()) {
            return true;
        }
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(kSliceMs, &loop, &QEventLoop::quit);
        loop.exec();
        // A window closed from this level (by a state change the check sent) is deleted now, not
        // only once the check returns to the loop that started it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void pauseFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
}

// The action opens a modal pop-up menu; the menu is handed over from a tick of its own loop.
bool withPopupMenu(const std::function<void()>& action, const std::function<void(QMenu*)>& inspect) {
    QTimer ticks;
    ticks.setInterval(kMenuTickMs);
    QElapsedTimer clock;
    clock.start();
    bool caught = false;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!caught && menu != nullptr && menu->isVisible()) {
            caught = true;
            ticks.stop();
            inspect(menu);
            closePopups();
        } else if (clock.elapsed() > kMenuLimitMs) {
            ticks.stop();
            closePopups();
        }
    });
    ticks.start();
    action();
    ticks.stop();
    return caught;
}

QStringList menuTexts(const QWidget* widget) {
    QStringList texts;
    if (widget == nullptr) {
        return texts;
    }
    for (const QAction* action : widget->actions()) {
        if (!action->isSeparator()) {
            texts << action->text();
        }
    }
    return texts;
}

QMenu* submenuTitled(const QMenu* menu, const QString& title) {
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr && action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

QColor colorAt(QWidget* widget, QPoint point) {
    if (widget == nullptr) {
        return {};
    }
    return widget->grab().toImage().pixelColor(point);
}

void rightClickCentre(QWidget* widget) {
    const QPoint centre = widget->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, centre, widget->mapToGlobal(centre), Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void doubleClickCentre(QWidget* widget) {
    const QPointF centre(widget->width() * 0.5, widget->height() * 0.5);
    QMouseEvent event(QEvent::MouseButtonDblClick, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(widget, &event);
}

void pressKey(QWidget* widget, int key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), false, 1);
    QCoreApplication::sendEvent(widget, &event);
}

QString addItemIdOf(const QJsonArray& commands) {
    for (const QJsonValue& value : commands) {
        const QJsonObject command = value.toObject();
        if (command.value("cmd").toString() == QLatin1String("add_item")) {
            return command.value("item").toObject().value("id").toString();
        }
    }
    return {};
}

// Every "add_item" of the batch changed by `change`.
QJsonArray withItems(QJsonArray commands, const std::function<void(QJsonObject& command)>& change) {
    for (qsizetype i = 0; i < commands.size(); ++i) {
        QJsonObject command = commands.at(i).toObject();
        if (command.value("cmd").toString() == QLatin1String("add_item")) {
            change(command);
            commands.replace(i, command);
        }
    }
    return commands;
}

void hideItem(QJsonObject& command) {
    QJsonObject item = command.value("item").toObject();
    item.insert("visible", false);
    command.insert("item", item);
}

ProjectorWindow* newProjectorSince(const QList<ProjectorWindow*>& before) {
    for (ProjectorWindow* window : ProjectorWindow::openWindows()) {
        if (!before.contains(window)) {
            return window;
        }
    }
    return nullptr;
}

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QSize pictureOf(const QPointer<ProjectorWindow>& window) {
    return window ? window->currentPicture().size() : QSize(0, 0);
}

bool alive(const QPointer<ProjectorWindow>& window) {
    return !window.isNull();
}

// The layer menu of one layer, read without being shown.
QStringList layerMenu(const QString& layer, const QString& submenu, QStringList* subTexts) {
    QMenu menu;
    fillLayerMenuFor(&menu, layer);
    if (subTexts != nullptr) {
        *subTexts = menuTexts(submenuTitled(&menu, submenu));
    }
    return menuTexts(&menu);
}

int run(MainWindow* main, CoreClient& client, const QString& folder) {
    Check check;
    QDir().mkpath(folder);
    main->show();
    check.line(waitFor([] { return ProjectorWindow::available(); }, 20000), "the renderer is up for projectors");

    QList<QScreen*> monitors;
    for (const char* name : {"HDMI-1", "DP-2"}) {
        for (QScreen* screen : QGuiApplication::screens()) {
            if (screen->name() == QLatin1String(name)) {
                monitors << screen;
            }
        }
    }
    check.line(monitors.size() == 2,
               QStringLiteral("two stand-in monitors, HDMI-1 and DP-2 (%1)").arg(monitors.size()));
    if (monitors.size() < 2) {
        return 1;
    }
    QScreen* hdmi = monitors.at(0);
    QScreen* dp = monitors.at(1);
    const QString hdmiLabel = screenLabel(hdmi);
    const QString dpLabel = screenLabel(dp);
    const QStringList bothLabels{hdmiLabel, dpLabel};
    check.line(hdmiLabel == QStringLiteral("HDMI-1 (1920 ") + kTimes + QStringLiteral(" 1080)") &&
                   dpLabel == QStringLiteral("DP-2 (1280 ") + kTimes + QStringLiteral(" 1024)"),
               QStringLiteral("monitors named by name and size: \"%1\", \"%2\"").arg(hdmiLabel, dpLabel));

    const QString programScene = client.readers().editScene();
    const QJsonArray red = newSourceValues(client, QStringLiteral("tandra.color"), QStringLiteral("Red"),
                                           QJsonObject{{"color", typedColor(QColor(255, 0, 0, 255))}}, false, {});
    check.line(client.transact(QStringLiteral("Red"), red), "a red layer on air");
    const QString redItem = addItemIdOf(red);
    const QString blueScene = CoreClient::newId();
    check.line(client.transact(QStringLiteral("Blue scene"),
                               QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", blueScene}, {"name", "Blue"}}}),
               "a scene \"Blue\"");
    const QJsonArray blue = withItems(
        newSourceValues(client, QStringLiteral("tandra.color"), QStringLiteral("Blue color"),
                        QJsonObject{{"color", typedColor(QColor(0, 0, 255, 255))}}, false, {}),
        [&](QJsonObject& command) { command.insert("scene", blueScene); });
    check.line(client.transact(QStringLiteral("Blue color"), blue), "blue in \"Blue\"");
    const QJsonArray nested =
        withItems(placementCommands(client, QStringLiteral("scene"), blueScene, {}), hideItem);
    check.line(client.transact(QStringLiteral("Nested"), nested), "\"Blue\" nested (hidden) in the scene on air");
    const QString nestedItem = addItemIdOf(nested);
    const QString cardPath = QDir(folder).filePath(QStringLiteral("card.mp4"));
    const bool cardPresent = QFileInfo(cardPath).isFile();
    QString cardSource;
    QString cardItem;
    if (cardPresent) {
        const QJsonArray card = withItems(
            newSourceValues(client, QStringLiteral("tandra.media"), QStringLiteral("Card"),
                            QJsonObject{{"files", typedOpaque(QJsonArray{cardPath})}, {"loop", typedBool(true)}}, false,
                            {}),
            hideItem);
        check.line(client.transact(QStringLiteral("Card"), card),
                   QStringLiteral("a 4:3 video \"Card\" (a capture card's stand-in), off air"));
        cardSource = card.at(0).toObject().value("id").toString();
        cardItem = addItemIdOf(card);
    } else {
        qInfo().noquote() << "projectors: note  no" << cardPath
                          << "(FFmpeg wasn't found to make it): source projectors not checked";
    }

    check.line(!layerMenu(redItem, {}, nullptr).contains(QStringLiteral("Fullscreen projector")),
               "a color layer offers no projector of its own (it has no live picture)");
    {
        QStringList sub;
        const QStringList texts = layerMenu(nestedItem, QStringLiteral("Fullscreen projector"), &sub);
        check.line(sub == bothLabels && texts.contains(QStringLiteral("Windowed projector")),
                   QStringLiteral("a nested scene's menu: Fullscreen projector \u25b8 %1; Windowed projector")
                       .arg(sub.join(QStringLiteral(" | "))));
    }
    if (cardPresent) {
        QStringList sub;
        layerMenu(cardItem, QStringLiteral("Fullscreen projector"), &sub);
        check.line(sub == bothLabels, QStringLiteral("the video's menu: Fullscreen projector \u25b8 %1")
                                          .arg(sub.join(QStringLiteral(" | "))));
    }

    PreviewWidget* preview = nullptr;
    for (PreviewWidget* candidate : main->findChildren<PreviewWidget*>()) {
        if (!candidate->isVertical()) {
            preview = candidate;
        }
    }
    check.line(preview != nullptr, "the preview");
    if (preview == nullptr) {
        return 1;
    }
    const QList<ProjectorWindow*> before = ProjectorWindow::openWindows();
    const bool menuCame = withPopupMenu([preview] { rightClickCentre(preview); }, [&](QMenu* menu) {
        const QStringList texts = menuTexts(menu);
        QMenu* sub = submenuTitled(menu, QStringLiteral("Fullscreen projector (program)"));
        check.line(sub != nullptr && menuTexts(sub) == bothLabels &&
                       texts.contains(QStringLiteral("Windowed projector (program)")),
                   QStringLiteral("the preview's menu on a layer: Fullscreen projector (program) \u25b8 \u2026; "
                                  "Windowed projector (program) (%1)")
                       .arg(texts.join(QStringLiteral(" | "))));
        if (sub != nullptr) {
            for (QAction* action : sub->actions()) {
                if (action->text() == dpLabel) {
                    action->activate(QAction::Trigger);
                }
            }
        }
    });
    check.line(menuCame, "the preview's right-click menu came up");
    QPointer<ProjectorWindow> program = newProjectorSince(before);
    check.line(program && program->kind() == ProjectorKind::Program, "choosing DP-2 opened a program projector");
    if (!program) {
        return 1;
    }
    check.line(waitFor([&] { return alive(program) && program->isVisible(); }, 5000), "it shows");
    {
        const QRect got = program ? program->geometry() : QRect();
        const QRect want = dp->geometry();
        check.line(program && program->isFullScreen() && program->screen() == dp && got == want,
                   QStringLiteral("full screen on DP-2 (%1 at %2,%3; DP-2 is %4 at %5,%6)")
                       .arg(sizeText(got.size()))
                       .arg(got.x())
                       .arg(got.y())
                       .arg(sizeText(want.size()))
                       .arg(want.x())
                       .arg(want.y()));
    }
    const QString programTitle = program ? program->windowTitle() : QString();
    check.line(programTitle == QStringLiteral("Program ") + kDash + QStringLiteral(" Projector"),
               QStringLiteral("titled \"%1\"").arg(programTitle));
    check.line(waitFor([&] { return alive(program) && !program->currentPicture().isNull() && program->paintedCount() > 0; },
                       15000),
               "the program's picture comes");
    check.line(pictureOf(program) == QSize(1280, 720),
               QStringLiteral("at the canvas's shape, as big as fits: %1").arg(sizeText(pictureOf(program))));
    const QPoint middle(640, 512);
    waitFor([&] { return alive(program) && projectorRed(colorAt(program, middle)); }, 5000);
    {
        const QColor at = colorAt(program, middle);
        check.line(projectorRed(at), QStringLiteral("red in the middle (%1)").arg(projectorRgb(at)));
        const QColor above = colorAt(program, {640, 60});
        const QColor below = colorAt(program, {640, 1000});
        check.line(projectorBlack(above) && projectorBlack(below),
                   QStringLiteral("black above and below (%1, %2)").arg(projectorRgb(above), projectorRgb(below)));
    }
    if (program) {
        program->grab().save(QDir(folder).filePath(QStringLiteral("program-dp2.png")));
    }
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    client.transact(QStringLiteral("Switch"),
                    QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", blueScene}}});
    waitFor([&] { return alive(program) && projectorBlue(colorAt(program, middle)); }, 8000);
    {
        const QColor at = colorAt(program, middle);
        check.line(projectorBlue(at),
                   QStringLiteral("it follows the program to \"Blue\" (%1)").arg(projectorRgb(at)));
    }
    client.transact(QStringLiteral("Back"),
                    QJsonArray{QJsonObject{{"cmd", "set_program"}, {"canvas", canvas}, {"scene", programScene}}});
    check.line(waitFor([&] { return alive(program) && projectorRed(colorAt(program, middle)); }, 8000), "and back");
    QStringList ownMenu;
    if (program) {
        withPopupMenu([&] { rightClickCentre(program); }, [&](QMenu* menu) { ownMenu = menuTexts(menu); });
    }
    check.line(ownMenu.contains(QStringLiteral("Fullscreen projector")) &&
                   ownMenu.contains(QStringLiteral("Windowed projector")) &&
                   ownMenu.contains(QStringLiteral("Close projector")),
               QStringLiteral("a projector's own menu (%1)").arg(ownMenu.join(QStringLiteral(" | "))));
    if (program) {
        doubleClickCentre(program);
    }
    check.line(waitFor([&] { return !alive(program); }, 5000), "a double-click closes the full screen projector");

    QPointer<ProjectorWindow> scene = ProjectorWindow::open(ProjectorKind::Scene, blueScene, nullptr);
    const QString sceneTitle = scene ? scene->windowTitle() : QString();
    check.line(scene && !scene->isFullScreen() && sceneTitle == QStringLiteral("Blue ") + kDash + QStringLiteral(" Projector"),
               QStringLiteral("a windowed scene projector (\"%1\")").arg(sceneTitle));
    if (!scene) {
        return 1;
    }
    const auto sceneCentre = [&] { return scene ? colorAt(scene, scene->rect().center()) : QColor(); };
    waitFor([&] { return alive(scene) && projectorBlue(sceneCentre()); }, 15000);
    check.line(alive(scene) && projectorBlue(sceneCentre()),
               QStringLiteral("\"Blue\" off air in it (%1)")
                   .arg(alive(scene) ? projectorRgb(sceneCentre()) : QStringLiteral("closed")));
    if (scene) {
        pressKey(scene, Qt::Key_Escape);
    }
    if (scene) {
        doubleClickCentre(scene);
    }
    pauseFor(200);
    check.line(alive(scene), "Esc and a double-click leave a windowed projector open");
    if (scene) {
        scene->grab().save(QDir(folder).filePath(QStringLiteral("scene-windowed.png")));
    }
    client.transact(QStringLiteral("Delete Blue"), QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", blueScene}}});
    check.line(waitFor([&] { return !alive(scene); }, 5000), "deleting the scene closes its projector");

    if (cardPresent) {
        QPointer<ProjectorWindow> source = ProjectorWindow::open(ProjectorKind::Source, cardSource, hdmi);
        check.line(source && source->isFullScreen() && source->screen() == hdmi &&
                       source->windowTitle() == QStringLiteral("Card ") + kDash + QStringLiteral(" Projector"),
                   "the video full screen on HDMI-1");
        if (source) {
            waitFor([&] { return alive(source) && pictureOf(source) == QSize(1440, 1080); }, 15000);
            check.line(pictureOf(source) == QSize(1440, 1080),
                       QStringLiteral("at its own 4:3 shape, as big as fits: %1").arg(sizeText(pictureOf(source))));
            const QPoint centre(960, 540);
            waitFor([&] { return alive(source) && projectorGreen(colorAt(source, centre)); }, 8000);
            const QColor at = alive(source) ? colorAt(source, centre) : QColor();
            check.line(projectorGreen(at), QStringLiteral("its picture in the middle (%1)")
                                               .arg(alive(source) ? projectorRgb(at) : QString()));
            const QColor left = colorAt(source, {100, 540});
            const QColor right = colorAt(source, {1820, 540});
            check.line(alive(source) && projectorBlack(left) && projectorBlack(right),
                       QStringLiteral("black left and right (%1, %2)").arg(projectorRgb(left), projectorRgb(right)));
            const quint64 painted = source ? source->paintedCount() : 0;
            QElapsedTimer painting;
            painting.start();
            waitFor([&] { return alive(source) && source->paintedCount() - painted >= kNewFrames; }, kNewFramesLimitMs);
            const quint64 grown = (alive(source) ? source->paintedCount() : painted) - painted;
            check.line(grown >= kNewFrames,
                       QStringLiteral("its frames keep coming (%1 in %2 ms)").arg(grown).arg(painting.elapsed()));
            if (source) {
                note(QStringLiteral("source projector stats: ") +
                     QString::fromUtf8(QJsonDocument(source->stats()).toJson(QJsonDocument::Compact)));
                source->grab().save(QDir(folder).filePath(QStringLiteral("source-hdmi1.png")));
                pressKey(source, Qt::Key_Escape);
            }
            check.line(waitFor([&] { return !alive(source); }, 5000), "Esc closes the full screen projector");
        }
        QPointer<ProjectorWindow> windowed = ProjectorWindow::open(ProjectorKind::Source, cardSource, nullptr);
        check.line(alive(windowed), "a windowed video projector");
        client.transact(QStringLiteral("Remove card"),
                        QJsonArray{QJsonObject{{"cmd", "remove_source_everywhere"}, {"source", cardSource}, {"delete", true}}});
        check.line(waitFor([&] { return !alive(windowed); }, 5000), "removing the source closes its projector");
    }

    QPointer<ProjectorWindow> last = ProjectorWindow::open(ProjectorKind::Program, {}, nullptr);
    check.line(last && !last->testAttribute(Qt::WA_QuitOnClose), "a projector never keeps Tandra running by itself");
    main->close();
    check.line(waitFor([&] { return !alive(last); }, 5000), "closing the main window closes the projectors");
    if (check.failures == 0) {
        qInfo().noquote() << "projectors: ok";
        return 0;
    }
    return 1;
}

}  // namespace projector_check
}  // namespace

QString projectorLine(bool ok, const QString& label) {
    return (ok ? QStringLiteral("projectors: ok    ") : QStringLiteral("projectors: FAIL  ")) + label;
}

QString projectorRgb(const QColor& colour) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

bool projectorRed(const QColor& colour) {
    return colour.red() > 200 && colour.green() < 50 && colour.blue() < 50;
}

bool projectorBlue(const QColor& colour) {
    return colour.blue() > 200 && colour.red() < 50 && colour.green() < 50;
}

bool projectorGreen(const QColor& colour) {
    return colour.green() > 150 && colour.red() < 60 && colour.blue() < 60;
}

bool projectorBlack(const QColor& colour) {
    return colour.red() < 12 && colour.green() < 12 && colour.blue() < 12;
}

HookRow projectorCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--projectors");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 1};
    row.arm = [](HookFrame& frame, const QString& folder) {
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        QTimer::singleShot(projector_check::kStartMs, frame.app, [main, client, folder] {
            endRun(main != nullptr ? projector_check::run(main, *client, folder) : 1);
        });
    };
    return row;
}

}  // namespace tandra::selftest
