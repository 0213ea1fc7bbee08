#include "selftest/hooks/window/vertical_fps_check.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <memory>

#include "core/core_client.h"
#include "core/frame_rate_text.h"
#include "live/platforms/platforms_dialog.h"
#include "selftest/harness/steps.h"
#include "window/header_bar.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

// Runs the window's own events for `ms`: the core's notices and the dialogs' painting.
void verticalProcessFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void verticalCheckLine(unsigned& failures, bool ok, const QString& text) {
    if (!ok) {
        ++failures;
    }
    qInfo().noquote() << (ok ? QStringLiteral("  [ok]   ") : QStringLiteral("  [FAIL] ")) + text;
}

void verticalHeading(const char* text) {
    qInfo().noquote() << QLatin1String(text);
}

bool setMainCanvasFps(CoreClient& core, int n) {
    return core.transact(QStringLiteral("Frame rate %1 fps").arg(n),
                         QJsonArray{QJsonObject{{"cmd", "set_canvas_fps"},
                                                {"canvas", core.readers().mainCanvas().value("id")},
                                                {"fps", QJsonObject{{"num", n}, {"den", 1}}}}});
}

bool triggerMenuEntry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text) {
            action->trigger();
            return true;
        }
    }
    return false;
}

// What the destination editor says a vertical YouTube destination gets.
QString destinationSendingText(MainWindow& window, CoreClient& core, const QJsonObject& encode, const QString& picturePath) {
    const QString server = QStringLiteral("rtmp://127.0.0.1:1935/live2");
    QJsonObject record{{"id", "vfps-youtube"},     {"platform", "youtube"},  {"name", "YouTube vertical"},
                       {"server", server},         {"canvas", "vertical"},   {"youtube_mode", "own_key"},
                       {"own_server", server}};
    if (!encode.isEmpty()) {
        record.insert(QStringLiteral("encode"), encode);
    }
    PlatformsDialog* dialog =
        PlatformsDialog::openEditor(record, core.readers().mainCanvas(), &window, core.readers().activeVerticalCanvas());
    if (dialog == nullptr) {
        return {};
    }
    dialog->resize(820, 980);
    dialog->show();
    verticalProcessFor(500);
    const auto* gets = dialog->findChild<QLabel*>(QStringLiteral("PlatformGets"));
    const QString text = gets != nullptr ? gets->text() : QString();
    if (!picturePath.isEmpty()) {
        dialog->grab().save(picturePath);
    }
    dialog->reject();
    dialog->deleteLater();
    verticalProcessFor(50);
    return text;
}

QString verticalRateText(const CoreClient& core) {
    return canvasFpsText(core.readers().activeVerticalCanvas());
}

int verticalFpsRun(MainWindow& window, CoreClient& core, const QString& folder) {
    unsigned failures = 0;
    QDir().mkpath(folder);

    verticalHeading("vertical-fps: the rates the vertical canvas can draw");
    struct Beside {
        const char* text;
        qint32 num, den;
        QStringList expected;
    };
    for (const Beside& entry : {Beside{"beside 60: ", 60, 1, {"60", "30", "20", "15"}}, Beside{"beside 50: ", 50, 1, {"50", "25"}},
                                Beside{"beside 59.94: ", 60000, 1001, {"59.94", "29.97"}},
                                Beside{"beside 30: ", 30, 1, {"30", "15", "10"}},
                                Beside{"beside 120: ", 120, 1, {"120", "60", "40", "30", "24"}}}) {
        const QStringList texts = allowedRateTexts(entry.num, entry.den);
        verticalCheckLine(failures, texts == entry.expected, QLatin1String(entry.text) + texts.join(QStringLiteral(", ")));
    }
    verticalCheckLine(failures,
                      dividesFrameRate({30, 1}, {60, 1}) && !dividesFrameRate({60, 1}, {30, 1}) &&
                          !dividesFrameRate({50, 1}, {60, 1}),
                      QStringLiteral("on the main canvas's clock: 30 beside 60, never 60 beside 30 or 50 beside 60"));

    verticalHeading("vertical-fps: a new vertical canvas at the main canvas's rate");
    verticalCheckLine(failures, setMainCanvasFps(core, 60) || canvasFpsText(core.readers().mainCanvas()) == QLatin1String("60"),
                      QStringLiteral("the main canvas at 60 fps"));
    verticalCheckLine(failures, core.readers().activeVerticalCanvas().isEmpty(), QStringLiteral("no vertical canvas yet"));
    verticalCheckLine(failures, core.setVerticalCanvas(true), QStringLiteral("Vertical canvas on"));
    verticalProcessFor(100);
    verticalCheckLine(failures, verticalRateText(core) == QLatin1String("60"),
                      QStringLiteral("it draws at 60 fps beside a 60 fps main canvas: ") + verticalRateText(core));
    verticalCheckLine(failures, core.undoLabel() == CoreClient::tr("Vertical canvas on"),
                      QStringLiteral("one undo step: ") + core.undoLabel());
    auto* header = window.findChild<HeaderBar*>();
    verticalCheckLine(failures, header != nullptr, QStringLiteral("the header bar"));
    if (header == nullptr) {
        std::fputs("vertical-fps: FAIL\n", stdout);
        std::fflush(stdout);
        return 1;
    }

    verticalHeading("vertical-fps: Settings \u203a Video \u203a Vertical frame rate");
    auto freshMenu = [header] {
        auto menu = std::make_unique<QMenu>();
        header->addVerticalFrameRateItems(menu.get());
        return menu;
    };
    {
        const auto menu = freshMenu();
        const QStringList entries = menuEntries(*menu);
        verticalCheckLine(failures,
                          entries == QStringList({"60 fps \u2713", "30 fps", "20 fps", "15 fps", HeaderBar::tr("Custom\u2026")}),
                          QStringLiteral("its choices: ") + entries.join(QStringLiteral(" | ")));
        verticalCheckLine(failures,
                          menu->toolTip().contains(QLatin1String("whole fraction")) &&
                              menu->toolTip().contains(QLatin1String("30 fps or under")),
                          QStringLiteral("its tooltip says why: ") + menu->toolTip());
        verticalCheckLine(failures, triggerMenuEntry(*menu, QStringLiteral("30 fps")), QStringLiteral("pick 30 fps"));
    }
    verticalProcessFor(100);
    verticalCheckLine(failures,
                      verticalRateText(core) == QLatin1String("30") &&
                          canvasFpsText(core.readers().mainCanvas()) == QLatin1String("60"),
                      QStringLiteral("the vertical canvas alone goes to 30"));
    verticalCheckLine(failures, core.undoLabel() == HeaderBar::tr("Vertical frame rate %1 fps").arg(30),
                      QStringLiteral("one undo step named for it: ") + core.undoLabel());
    {
        const auto menu = freshMenu();
        const QStringList entries = menuEntries(*menu);
        verticalCheckLine(failures, entries.size() >= 2 && entries.at(1) == QStringLiteral("30 fps \u2713"),
                          QStringLiteral("30 is checked now: ") + entries.join(QStringLiteral(" | ")));
    }
    core.undo();
    verticalProcessFor(100);
    verticalCheckLine(failures, verticalRateText(core) == QLatin1String("60"), QStringLiteral("undo: back to 60"));

    verticalHeading("vertical-fps: the main canvas's rate changed");
    verticalCheckLine(failures, setMainCanvasFps(core, 30), QStringLiteral("main canvas to 30"));
    verticalCheckLine(failures, verticalRateText(core) == QLatin1String("30"),
                      QStringLiteral("the vertical canvas comes down with it (it can't be faster)"));
    verticalCheckLine(failures, setMainCanvasFps(core, 60), QStringLiteral("main canvas back to 60"));
    verticalCheckLine(failures, verticalRateText(core) == QLatin1String("30"), QStringLiteral("the vertical canvas keeps its own 30"));
    {
        const auto menu = freshMenu();
        verticalCheckLine(failures, triggerMenuEntry(*menu, QStringLiteral("60 fps")),
                          QStringLiteral("Vertical frame rate \u203a 60 fps"));
    }
    verticalProcessFor(100);
    verticalCheckLine(failures, verticalRateText(core) == QLatin1String("60"), QStringLiteral("the vertical canvas at 60"));

    verticalHeading("vertical-fps: what a vertical destination sends");
    const QString plain = destinationSendingText(window, core, {}, folder + QStringLiteral("/destination-default.png"));
    verticalCheckLine(failures, plain.contains(QLatin1String("1080p30 vertical")),
                      QStringLiteral("no frame rate of its own: 30 by default: ") + plain);
    const QString own = destinationSendingText(window, core, QJsonObject{{"fps", 60}}, folder + QStringLiteral("/destination-60.png"));
    verticalCheckLine(failures, own.contains(QLatin1String("Sending:")) && own.contains(QLatin1String("1080p60 vertical")),
                      QStringLiteral("its own 60: sends 60: ") + own);

    verticalHeading("vertical-fps: the vertical canvas's rate on show");
    QString tooltip;
    for (QToolButton* button : window.findChildren<QToolButton*>()) {
        if (button->isCheckable() && button->text() == QObject::tr("Vertical")) {
            tooltip = button->toolTip();
        }
    }
    verticalCheckLine(failures, tooltip.contains(QLatin1String("60 fps")), QStringLiteral("the Vertical switch's tooltip: ") + tooltip);
    window.grab().save(folder + QStringLiteral("/window.png"));

    if (failures == 0) {
        std::fputs("vertical-fps: ok\n", stdout);
    } else {
        std::printf("vertical-fps: FAIL (%u)\n", failures);
    }
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}

}  // namespace

QString canvasFpsText(const QJsonObject& canvas) {
    const QJsonObject fps = canvas.value(QStringLiteral("fps")).toObject();
    const double num = fps.value(QStringLiteral("num")).toDouble(0);
    const double den = fps.value(QStringLiteral("den")).toDouble(1);
    return formatFrameRate(num, den < 2 ? 1 : den);
}

QStringList allowedRateTexts(qint32 num, qint32 den) {
    QStringList texts;
    for (const CanvasRate& rate : verticalFrameRates({num, den})) {
        texts << formatFrameRate(rate);
    }
    return texts;
}

QStringList menuEntries(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator()) {
            entries << action->text() + (action->isChecked() ? QStringLiteral(" \u2713") : QString());
        }
    }
    return entries;
}

HookRow verticalFpsCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--vertical-fps-check");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, 1, 2};
    row.arm = [](HookFrame& frame, const QString& folder) {
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        QTimer::singleShot(0, frame.app, [main, client, folder] {
            endRun(main != nullptr && client != nullptr ? verticalFpsRun(*main, *client, folder) : 1);
        });
    };
    return row;
}

}  // namespace tandra::selftest
