#include "selftest/hooks/settings/canvas_custom_hook.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSize>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <memory>

#include "core/core_client.h"
#include "selftest/harness/report.h"
#include "selftest/harness/steps.h"
#include "settings/canvas_size_dialog.h"
#include "settings/frame_rate_dialog.h"

namespace tandra::selftest {
namespace {

constexpr int kPollMs = 100;
const QString kCustom = QStringLiteral("Custom…");

QString headerText(const char* text) {
    return QCoreApplication::translate("tandra::HeaderBar", text);
}

struct CanvasChecks {
    QStringList passed;
    QStringList failed;
    void record(bool held, const QString& label) { (held ? passed : failed) << label; }
};

QSize canvasSizeOf(const CoreClient& core, bool vertical) {
    const QJsonObject canvas = vertical ? core.readers().activeVerticalCanvas() : core.readers().mainCanvas();
    const QJsonArray resolution = canvas.value("resolution").toArray();
    return {resolution.at(0).toInt(0), resolution.at(1).toInt(0)};
}

QString sizeText(QSize size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString canvasFpsText(const CoreClient& core) {
    const QJsonObject fps = core.readers().mainCanvas().value("fps").toObject();
    return QStringLiteral("%1/%2").arg(fps.value("num").toInt(0)).arg(fps.value("den").toInt(0));
}

QString shown(int width, int height) {
    return QStringLiteral("%1 × %2").arg(width).arg(height);
}

QAction* actionNamed(const QMenu* menu, const QString& name) {
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name) {
            return action;
        }
    }
    return nullptr;
}

QAction* actionWithText(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// The settings menu's "Video" submenu; null when the entry or its submenu is missing.
QMenu* videoMenu(const QMenu* menu) {
    QAction* video = actionWithText(menu, headerText("Video"));
    return video != nullptr ? video->menu() : nullptr;
}

// Closes the menu, then triggers the entry once the menu's loop has let go of it.
void closeThenTrigger(QMenu* menu, QAction* action, bool onlyEnabled = false) {
    menu->close();
    if (action != nullptr && (!onlyEnabled || action->isEnabled())) {
        action->trigger();
    }
}

// Clicks the tool button (whose menu runs its own loop) with a poller armed for the menu; whether
// the menu was seen.
bool openButtonMenu(QToolButton* button, std::function<void(QMenu*)> handler) {
    auto seen = std::make_shared<bool>(false);
    waitForWindow(qApp, Opened::Popup, {"QMenu", {}}, kPollMs, [seen, handler](QWidget* open) {
        if (auto* menu = qobject_cast<QMenu*>(open)) {
            *seen = true;
            handler(menu);
        }
    });
    button->click();
    return *seen;
}

void clickOk(QWidget* dialog) {
    if (auto* box = dialog->findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) {
            ok->click();
        }
    }
}

void grabInto(QWidget* widget, const QString& path) {
    if (!path.isEmpty()) {
        savePicture(widget, path);
    }
}

void answerCanvasSizeDialog(QSize size, const QString& path) {
    waitForWindow(qApp, Opened::Modal, {"tandra::CanvasSizeDialog", QStringLiteral("CanvasSizeDialog")}, kPollMs,
                  [size, path](QWidget* open) {
                      auto* dialog = qobject_cast<CanvasSizeDialog*>(open);
                      if (dialog == nullptr) {
                          return;
                      }
                      dialog->setSize(size);
                      grabInto(dialog, path);
                      clickOk(dialog);
                  });
}

// Answers the shape question with the button of that text and lists the box's buttons. The poller
// lives as long as `owner`: deleting it withdraws the answer.
void answerShapeQuestion(QObject* owner, const QString& wanted, std::shared_ptr<QStringList> buttons) {
    waitForWindow(owner, Opened::Modal, {"QMessageBox", QStringLiteral("CanvasShapeQuestion")}, kPollMs,
                  [wanted, buttons](QWidget* open) {
                      auto* box = qobject_cast<QMessageBox*>(open);
                      if (box == nullptr) {
                          return;
                      }
                      QAbstractButton* pick = nullptr;
                      for (QAbstractButton* button : box->buttons()) {
                          const QString text = button->text().remove('&');
                          *buttons << text;
                          if (text == wanted) {
                              pick = button;
                          }
                      }
                      if (pick != nullptr) {
                          pick->click();
                      } else {
                          box->reject();
                      }
                  });
}

void answerFrameRateDialog(int num, int den, const QString& path) {
    waitForWindow(qApp, Opened::Modal, {"tandra::FrameRateDialog", QStringLiteral("FrameRateDialog")}, kPollMs,
                  [num, den, path](QWidget* open) {
                      auto* dialog = qobject_cast<FrameRateDialog*>(open);
                      if (dialog == nullptr) {
                          return;
                      }
                      if (den == 1) {
                          dialog->chooseCustomRate(num);
                      } else {
                          dialog->chooseCustomFraction(num, den);
                      }
                      grabInto(dialog, path);
                      clickOk(dialog);
                  });
}

void canvasCustomCheck(QWidget* window, CoreClient& core, const QString& folder) {
    auto* canvasButton = window->findChild<QToolButton*>(QStringLiteral("CanvasButton"));
    auto* settingsButton = window->findChild<QToolButton*>(QStringLiteral("SettingsButton"));
    if (canvasButton == nullptr || settingsButton == nullptr) {
        reportLine(QStringLiteral("canvas-custom: FAIL no canvas or settings button"));
        endRun(5);
        return;
    }
    CanvasChecks checks;
    auto mainSize = [&core] { return canvasSizeOf(core, false); };
    auto verticalSize = [&core] { return canvasSizeOf(core, true); };
    const QSize start = mainSize();

    QStringList firstEntries;
    auto firstShapes = std::make_shared<QStringList>();
    answerCanvasSizeDialog({2048, 1152}, folder + "/size-dialog.png");
    auto* firstQuestion = new QObject(qApp);
    answerShapeQuestion(firstQuestion, QStringLiteral("Cancel"), firstShapes);
    const bool opened = openButtonMenu(canvasButton, [&firstEntries, folder](QMenu* menu) {
        firstEntries = menuEntryTexts(menu);
        savePicture(menu, folder + "/canvas-menu.png");
        closeThenTrigger(menu, actionNamed(menu, QStringLiteral("CanvasCustom")));
    });
    delete firstQuestion;  // a same-shape size asks nothing: its answer is withdrawn
    const QString firstJoined = firstEntries.join('|');
    checks.record(opened, QStringLiteral("menu opened"));
    for (const QSize preset : {QSize(1280, 720), QSize(1920, 1080), QSize(2560, 1440), QSize(3840, 2160),
                               QSize(1080, 1080), QSize(2560, 1080)}) {
        const QString text = shown(preset.width(), preset.height());
        checks.record(firstJoined.contains(text), QStringLiteral("preset %1").arg(text));
    }
    checks.record(firstEntries.contains(kCustom), QStringLiteral("Custom… offered"));
    checks.record(!firstJoined.contains("Vertical") && !firstJoined.contains(shown(1080, 1920)),
                  QStringLiteral("no vertical sizes in the canvas menu"));
    checks.record(!firstJoined.contains("Custom ("), QStringLiteral("a preset canvas isn't Custom (…)"));
    checks.record(mainSize() == QSize(2048, 1152),
                  QStringLiteral("Custom… set 2048x1152 (%1, from %2)").arg(sizeText(mainSize()), sizeText(start)));
    checks.record(firstShapes->isEmpty(), QStringLiteral("no shape question for the same shape"));

    QStringList secondEntries;
    auto secondShapes = std::make_shared<QStringList>();
    answerCanvasSizeDialog({1081, 1921}, {});
    answerShapeQuestion(qApp, QStringLiteral("Keep centered"), secondShapes);
    openButtonMenu(canvasButton, [&secondEntries, folder](QMenu* menu) {
        secondEntries = menuEntryTexts(menu);
        savePicture(menu, folder + "/canvas-menu-custom.png");
        closeThenTrigger(menu, actionNamed(menu, QStringLiteral("CanvasCustom")));
    });
    checks.record(secondEntries.contains(QStringLiteral("Custom (%1) [x]").arg(shown(2048, 1152))),
                  QStringLiteral("Custom (2048 × 1152) checked: %1").arg(secondEntries.join('|')));
    checks.record(secondShapes->contains("Keep edges") && secondShapes->contains("Keep centered") &&
                      secondShapes->contains("Stretch") && secondShapes->size() == 4,
                  QStringLiteral("shape question buttons [%1]").arg(secondShapes->join(", ")));
    checks.record(mainSize() == QSize(1082, 1922),
                  QStringLiteral("1081x1921 set as 1082x1922 (%1)").arg(sizeText(mainSize())));
    core.undo();
    checks.record(mainSize() == QSize(2048, 1152),
                  QStringLiteral("undo back to 2048x1152 (%1)").arg(sizeText(mainSize())));

    QStringList rateLog;
    struct Rate {
        int num;
        int den;
        QString picture;
    };
    for (const Rate& rate : {Rate{120, 1, {}}, Rate{2997, 100, folder + "/fps-dialog.png"}, Rate{15, 1, {}}}) {
        answerFrameRateDialog(rate.num, rate.den, rate.picture);
        openButtonMenu(canvasButton, [&rateLog](QMenu* menu) {
            rateLog << menuEntryTexts(menu).filter("fps").join(", ");
            closeThenTrigger(menu, actionNamed(menu, QStringLiteral("FpsCustom")), true);
        });
        const QString wanted = QStringLiteral("%1/%2").arg(rate.num).arg(rate.den);
        checks.record(canvasFpsText(core) == wanted,
                      QStringLiteral("frame rate %1 (%2)").arg(wanted, canvasFpsText(core)));
    }
    QStringList finalEntries;
    openButtonMenu(canvasButton, [&finalEntries](QMenu* menu) {
        finalEntries = menuEntryTexts(menu);
        menu->close();
    });
    const QString afterFirst = rateLog.value(1);
    const QString afterSecond = rateLog.value(2);
    checks.record(afterFirst.contains("Custom (120 fps) [x]"),
                  QStringLiteral("Custom (120 fps) checked: %1").arg(afterFirst));
    checks.record(afterSecond.contains("Custom (29.97 fps) [x]"),
                  QStringLiteral("Custom (29.97 fps) checked: %1").arg(afterSecond));
    checks.record(finalEntries.contains("Custom (15 fps) [x]"), QStringLiteral("Custom (15 fps) checked"));

    core.setVerticalCanvas(true);
    QStringList firstVertical;
    openButtonMenu(settingsButton, [&firstVertical](QMenu* menu) {
        QAction* preset = nullptr;
        if (QMenu* video = videoMenu(menu)) {
            firstVertical = menuEntryTexts(video);
            preset = actionWithText(video, headerText("Vertical %1 × %2").arg(1440).arg(2560));
        }
        closeThenTrigger(menu, preset);
    });
    const QString verticalJoined = firstVertical.join('|');
    for (const QSize preset : {QSize(720, 1280), QSize(1080, 1920), QSize(1440, 2560)}) {
        const QString text = shown(preset.width(), preset.height());
        checks.record(verticalJoined.contains("Vertical " + text), QStringLiteral("vertical preset %1").arg(text));
    }
    checks.record(firstVertical.contains(kCustom), QStringLiteral("vertical Custom… offered: %1").arg(verticalJoined));
    checks.record(verticalSize() == QSize(1440, 2560),
                  QStringLiteral("vertical preset set 1440x2560 (%1)").arg(sizeText(verticalSize())));

    auto thirdShapes = std::make_shared<QStringList>();
    answerCanvasSizeDialog({1080, 1350}, folder + "/vertical-size-dialog.png");
    answerShapeQuestion(qApp, QStringLiteral("Stretch"), thirdShapes);
    openButtonMenu(settingsButton, [](QMenu* menu) {
        QMenu* video = videoMenu(menu);
        closeThenTrigger(menu, video != nullptr ? actionNamed(video, QStringLiteral("VerticalCanvasCustom")) : nullptr);
    });
    checks.record(!thirdShapes->isEmpty(), QStringLiteral("the vertical canvas's new shape asks"));
    checks.record(verticalSize() == QSize(1080, 1350),
                  QStringLiteral("vertical Custom… set 1080x1350 (%1)").arg(sizeText(verticalSize())));

    QStringList secondVertical;
    openButtonMenu(settingsButton, [&secondVertical](QMenu* menu) {
        if (QMenu* video = videoMenu(menu)) {
            secondVertical = menuEntryTexts(video);
        }
        menu->close();
    });
    checks.record(secondVertical.contains(QStringLiteral("Custom (%1) [x]").arg(shown(1080, 1350))),
                  QStringLiteral("vertical Custom (1080 × 1350) checked: %1").arg(secondVertical.join('|')));
    checks.record(mainSize() == QSize(2048, 1152),
                  QStringLiteral("the main canvas kept 2048x1152 (%1)").arg(sizeText(mainSize())));

    QTimer::singleShot(800, qApp, [window, folder, checks] {
        savePicture(window, folder + "/window.png");
        const bool ok = checks.failed.isEmpty();
        reportLine(QStringLiteral("canvas-custom: %1 %2")
                       .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"),
                            (ok ? checks.passed : checks.failed).join("; ")));
        endRun(ok ? 0 : 6);
    });
}

}  // namespace

QStringList menuEntryTexts(const QMenu* menu) {
    QStringList texts;
    for (const QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            texts << action->text() + (action->isChecked() ? QStringLiteral(" [x]") : QString());
        }
    }
    return texts;
}

HookRow canvasCustomHook() {
    HookRow row;
    row.name = QStringLiteral("--canvas-custom");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 5, 6};
    row.arm = [](HookFrame& frame, const QString& folder) {
        QDir().mkpath(folder);
        QWidget* window = frame.window;
        CoreClient* core = frame.client;
        window->show();
        QTimer::singleShot(900, frame.app, [window, core, folder] { canvasCustomCheck(window, *core, folder); });
    };
    return row;
}

}  // namespace tandra::selftest
