#include "selftest/hooks/inspector/title_bar_tip_hook.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <optional>

#include "selftest/harness/steps.h"
#include "selftest/hooks/window/timed_picture.h"

namespace tandra::selftest {
namespace {

constexpr int kTipAskMs = 900;
constexpr int kTipReadMs = 400;

// The last tool-tip window shown, Qt's own label class.
QWidget* shownTip() {
    QWidget* tip = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == QLatin1String("QTipLabel")) {
            tip = widget;
        }
    }
    return tip;
}

void reportTip(QWidget* window, const QString& objectName, const QString& snapshot) {
    auto* control = window->findChild<QWidget*>(objectName);
    if (control == nullptr) {
        qInfo().noquote() << "title-bar-tip: FAIL no" << objectName;
        return;
    }
    QWidget* tip = shownTip();
    const bool saved = tip != nullptr && savePicture(tip, tipPicturePath(snapshot));
    qInfo().noquote() << titleBarTipLine(objectName, *control, tip, saved);
}

}  // namespace

QString tipPicturePath(const QString& snapshot) {
    const QString base = snapshot.endsWith(QLatin1String(".png")) ? snapshot.chopped(4) : snapshot;
    return base + QStringLiteral("-tip.png");
}

QString titleBarTipLine(const QString& objectName, const QWidget& control, const QWidget* tip, bool saved) {
    QString shown = QStringLiteral("none");
    if (tip != nullptr) {
        const auto* label = qobject_cast<const QLabel*>(tip);
        QString text = label != nullptr ? label->text() : QString();
        text.replace(QLatin1Char('\n'), QStringLiteral(" / "));
        shown = QLatin1Char('"') + text + QLatin1Char('"');
    }
    return QStringLiteral("title-bar-tip: %1 accessible name \"%2\" | tip %3 | %4")
        .arg(objectName, control.accessibleName(), shown, saved ? QStringLiteral("saved") : QStringLiteral("FAIL"));
}

HookRow titleBarTipHook() {
    HookRow row;
    row.name = QStringLiteral("--title-bar-tip");
    row.value = ValueKind::Text;
    // It rides on a picture run: the tip's picture sits beside the window's.
    row.run = RunKind::Picture;
    row.exitCodes = {0, 3, 6};
    row.arm = [](HookFrame& frame, const QString& objectName) {
        QWidget* window = frame.window;
        HookFrame* run = &frame;
        // Then the plain picture run's steps: the window pictured after its options, which ends
        // the run once the tip has been read, however late the timers come.
        const auto thenPicture = [run] {
            if (const std::optional<int> refused = armTimedPicture(*run)) {
                endRun(*refused);
            }
        };
        QTimer::singleShot(kTipAskMs, window, [window, objectName, snapshot = frame.picturePath, thenPicture] {
            auto* control = window->findChild<QWidget*>(objectName);
            if (control == nullptr) {
                qInfo().noquote() << "title-bar-tip: FAIL no" << objectName;
                thenPicture();
                return;
            }
            const QPoint centre = control->rect().center();
            QHelpEvent ask(QEvent::ToolTip, centre, control->mapToGlobal(centre));
            QApplication::sendEvent(control, &ask);
            QTimer::singleShot(kTipReadMs, window, [window, objectName, snapshot, thenPicture] {
                reportTip(window, objectName, snapshot);
                thenPicture();
            });
        });
        window->show();
    };
    return row;
}

}  // namespace tandra::selftest
