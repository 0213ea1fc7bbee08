#include "selftest/hooks/live/live_menu_hook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <memory>

#include "selftest/harness/steps.h"
#include "window/live/live_control.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

constexpr int kReadAfterMs = 700;
constexpr int kAnswerAfterMs = 400;
constexpr int kUnreadableFile = 5;
constexpr int kMissing = 6;

// What the end entry's question showed, and that it was answered.
struct Question {
    bool asked = false;
    QStringList buttons;
};

void answerNo(const std::shared_ptr<Question>& question) {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) {
        return;
    }
    question->asked = true;
    for (QAbstractButton* button : box->buttons()) {
        question->buttons.append(button->text().remove(QLatin1Char('&')));
    }
    if (QAbstractButton* no = box->button(QMessageBox::No)) {
        no->click();
    }
}

void readMenu(QMenu* menu, QWidget* window, const QString& picture) {
    const bool saved = savePicture(menu, picture);
    const QString addText = QCoreApplication::translate("tandra::MainWindow", "Add destination…");
    QAction* end = nullptr;
    bool add = false;
    QStringList rows;
    QStringList reconnect;
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("EndStream")) {
            end = action;
        }
        if (action->text() == addText) {
            add = true;
        }
        if (action->objectName() == QLatin1String("LiveRow")) {
            rows.append(action->text());
        }
        if (action->menu() != nullptr && action->menu()->objectName() == QLatin1String("Reconnect")) {
            for (QAction* entry : action->menu()->actions()) {
                reconnect.append(entry->text());
            }
        }
    }
    menu->hide();
    auto question = std::make_shared<Question>();
    QTimer::singleShot(kAnswerAfterMs, qApp, [question] { answerNo(question); });
    if (end != nullptr) {
        end->trigger();  // the question runs modally; the timer answers it
    }
    const bool ok = saved && end != nullptr && add && !rows.isEmpty() && question->asked &&
                    question->buttons.size() > 1 && window->isVisible() && rows.size() == reconnect.size();
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    qInfo().noquote() << QStringLiteral("live-menu: %1 rows=[%2] end=%3 add=%4 asked=%5 buttons=[%6] reconnect=[%7]")
                             .arg(ok ? QStringLiteral("ok") : QStringLiteral("FAIL"), rows.join(QStringLiteral(" | ")),
                                  end != nullptr ? end->text() : QString(), yesNo(add), yesNo(question->asked),
                                  question->buttons.join(QStringLiteral(", ")), reconnect.join(QStringLiteral(", ")));
    endRun(ok ? 0 : kMissing);
}

void armLiveMenu(HookFrame& frame, const QString& path) {
    QFile file(path);
    MainWindow* main = frame.main;
    if (main == nullptr || !file.open(QIODevice::ReadOnly)) {
        QTimer::singleShot(0, qApp, [] { endRun(kUnreadableFile); });
        return;
    }
    const QJsonObject status = QJsonDocument::fromJson(file.readAll()).object();
    main->show();
    auto* menu = new QMenu(main);
    main->live()->fillLiveMenu(menu, status);
    menu->popup(main->mapToGlobal(QPoint(main->width() - menu->sizeHint().width() - 24, 56)));
    const QPointer<QMenu> kept(menu);
    const QString picture = frame.picturePath;
    QTimer::singleShot(kReadAfterMs, qApp, [kept, main, picture] {
        if (kept.isNull()) {
            endRun(kMissing);
            return;
        }
        readMenu(kept, main, picture);
    });
}

}  // namespace

HookRow liveMenuHook() {
    HookRow row;
    row.name = QStringLiteral("--live-menu");
    row.value = ValueKind::Path;
    row.run = RunKind::Picture;
    row.exitCodes = {0, kUnreadableFile, kMissing};
    row.arm = armLiveMenu;
    return row;
}

}  // namespace tandra::selftest
