#include "selftest/hooks/inspector/choose_again_hook.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "ffi/tandra_core.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/steps.h"

namespace tandra::selftest {
namespace {

constexpr int kFirstPollMs = 500;
constexpr int kPollMs = 500;
constexpr int kPollTries = 60;
constexpr int kAfterFirstCloseMs = 2500;
constexpr int kDialogUpMs = 900;
constexpr int kDialogClosedMs = 2600;
constexpr int kRounds = 3;
constexpr int kCheckFailed = 11;

struct ChooseAgainRun {
    QPointer<QScrollArea> scroll;
    std::function<quint64()> asked;
    QStringList failures;
};
using Run = std::shared_ptr<ChooseAgainRun>;

QWidget* pageOf(QScrollArea* scroll) {
    return scroll != nullptr ? scroll->widget() : nullptr;
}

QString startingText() {
    return QObject::tr("Starting the capture…");
}

void report(const Run& run) {
    if (!run->failures.isEmpty()) {
        reportChooseAgainFailures(run->failures);
        endRun(kCheckFailed);
        return;
    }
    qInfo().noquote() << "choose-again: ok, asked" << run->asked() << "times, every one on a click but the first";
    endRun(0);
}

void round(const Run& run, int index);

void afterDialogClosed(const Run& run, int index, const QString& name, quint64 before) {
    if (!statusSaysChooseAgain(run->scroll)) {
        run->failures << name + QStringLiteral(": after the dialog closed the status says \"%1\"")
                                    .arg(captureStatusText(run->scroll));
    }
    if (run->asked() != before + 1) {
        run->failures << name + QStringLiteral(": the dialog was asked again by itself");
    }
    checkChooseWindowButton(run->scroll, run->failures, name + QStringLiteral(", after the dialog closed"));
    round(run, index + 1);
}

void clickAskedOnce(const Run& run, int index, const QString& name, quint64 before) {
    const quint64 now = run->asked();
    if (now != before + 1) {
        run->failures << name + QStringLiteral(": the click asked %1 dialogs, not 1").arg(qint64(now - before));
    }
    const QString status = captureStatusText(run->scroll);
    if (status != startingText()) {
        run->failures << name + QStringLiteral(": while the dialog is up the status says \"%1\"").arg(status);
    }
    checkChooseWindowButton(run->scroll, run->failures, name + QStringLiteral(", while the dialog is up"));
    QTimer::singleShot(kDialogClosedMs, qApp, [run, index, name, before] { afterDialogClosed(run, index, name, before); });
}

void round(const Run& run, int index) {
    if (index == kRounds || !run->failures.isEmpty()) {
        report(run);
        return;
    }
    const QString name = QStringLiteral("round %1").arg(index + 1);
    if (!checkChooseWindowButton(run->scroll, run->failures, name + QStringLiteral(", before the click"))) {
        report(run);
        return;
    }
    const quint64 before = run->asked();
    clickWidgetCentre(run->scroll, findChooseWindowButton(run->scroll));
    QTimer::singleShot(kDialogUpMs, qApp, [run, index, name, before] { clickAskedOnce(run, index, name, before); });
}

void waitForFirstDialog(const Run& run, int tries) {
    if (run->asked() >= 1 && statusSaysChooseAgain(run->scroll)) {
        checkChooseWindowButton(run->scroll, run->failures, QStringLiteral("after the first dialog closed"));
        if (!run->failures.isEmpty()) {
            report(run);
            return;
        }
        QTimer::singleShot(kAfterFirstCloseMs, qApp, [run] {
            // The closed dialog must not come back by itself: exactly one asked, then the rounds.
            checkAskedOnce(static_cast<int>(run->asked()), run->failures, [run](int first) { round(run, first); });
            if (!run->failures.isEmpty()) {
                endRun(kCheckFailed);
            }
        });
        return;
    }
    if (tries < kPollTries) {
        QTimer::singleShot(kPollMs, qApp, [run, tries] { waitForFirstDialog(run, tries + 1); });
        return;
    }
    run->failures << QStringLiteral("after 30 s: asked %1 dialogs, the status says \"%2\"")
                         .arg(run->asked())
                         .arg(captureStatusText(run->scroll));
    report(run);
}

}  // namespace

QPushButton* findChooseWindowButton(QScrollArea* scroll) {
    QWidget* page = pageOf(scroll);
    if (page == nullptr) {
        return nullptr;
    }
    const QString text = QObject::tr("Choose window…");
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->text() == text && button->isVisibleTo(page)) {
            return button;
        }
    }
    return nullptr;
}

QString captureStatusText(QScrollArea* scroll) {
    QWidget* page = pageOf(scroll);
    if (page == nullptr) {
        return {};
    }
    for (const QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(page)) {
            continue;
        }
        const QString text = label->text();
        if (text.startsWith(QStringLiteral("No window is shared")) || text == startingText() ||
            text.startsWith(QStringLiteral("Capturing"))) {
            return text;
        }
    }
    return {};
}

bool statusSaysChooseAgain(QScrollArea* scroll) {
    return captureStatusText(scroll).startsWith(QStringLiteral("No window is shared")) &&
           captureStatusText(scroll).contains(QStringLiteral("Choose again"));
}

bool checkChooseWindowButton(QScrollArea* scroll, QStringList& failures, const QString& what) {
    const QPushButton* button = findChooseWindowButton(scroll);
    if (button == nullptr) {
        failures << what + QStringLiteral(": no Choose window… button");
        return false;
    }
    if (!button->isEnabled()) {
        failures << what + QStringLiteral(": Choose window… is greyed out");
    }
    if (button->isDown() && !what.endsWith(QStringLiteral("before the click")) &&
        !what.endsWith(QStringLiteral("dialog is up"))) {
        failures << what + QStringLiteral(": Choose window… is still drawn pressed");
    }
    if (const QWidget* modal = QApplication::activeModalWidget()) {
        failures << what + QStringLiteral(": a dialog blocks Studio (%1)").arg(modal->windowTitle());
    }
    if (!button->window()->isEnabled()) {
        failures << what + QStringLiteral(": Studio's window is disabled");
    }
    return button->isEnabled();
}

void clickWidgetCentre(QScrollArea* scroll, QWidget* widget) {
    if (scroll == nullptr || widget == nullptr) {
        return;
    }
    scroll->ensureWidgetVisible(widget, 50, 50);
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    if (window == nullptr) {
        return;
    }
    const QPointF local = widget->mapTo(top, QPointF(widget->rect().center()));
    const QPointF global = top->mapToGlobal(local);
    const QPointingDevice* device = QPointingDevice::primaryPointingDevice();
    QMouseEvent move(QEvent::MouseMove, local, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier, device);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier,
                      device);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
                        device);
    QCoreApplication::sendEvent(window, &move);
    QCoreApplication::sendEvent(window, &press);
    QCoreApplication::sendEvent(window, &release);
}

void startChooseAgainCheck(QScrollArea* scroll, std::function<quint64()> asked) {
    auto run = std::make_shared<ChooseAgainRun>(ChooseAgainRun{scroll, std::move(asked), {}});
    QTimer::singleShot(kFirstPollMs, qApp, [run] { waitForFirstDialog(run, 0); });
}

HookRow chooseAgainHook() {
    HookRow row;
    row.name = QStringLiteral("--choose-again-check");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.exitCodes = {0, kCheckFailed};
    row.arm = [](HookFrame& frame, const QString&) {
        auto* scroll = frame.window != nullptr ? frame.window->findChild<QScrollArea*>(QStringLiteral("InspectorScroll"))
                                               : nullptr;
        if (scroll == nullptr) {
            QTimer::singleShot(0, qApp, [] { endRun(kCheckFailed); });
            return;
        }
        // Where the studio lists windows itself no dialog is asked: the check sees none and
        // fails after its wait, as on a system without the dialog.
        startChooseAgainCheck(scroll, [] { return quint64{core_dialog_answer_pending()}; });
    };
    return row;
}

}  // namespace tandra::selftest
