#include "selftest/hooks/inspector/scrub_test_hook.h"

#include <QApplication>
#include <QDebug>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QSpinBox>
#include <QTimer>

#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {

QSpinBox* firstUsableField(QWidget* window) {
    for (QSpinBox* field : window->findChildren<QSpinBox*>()) {
        if (field->isVisible() && field->isEnabled() && !field->isReadOnly()) {
            return field;
        }
    }
    return nullptr;
}

void sendScrubMouse(QWidget* editor, QEvent::Type type, QPointF at, Qt::MouseButton changing, Qt::MouseButtons held) {
    QMouseEvent event(type, at, editor->mapToGlobal(at), changing, held, Qt::NoModifier, QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(editor, &event);
}

int runScrub(QWidget* window, MainWindow* main, int distance, const QString& layer, const QString& picture) {
    if (!layer.isEmpty() && main != nullptr) {
        main->selectLayerNamed(layer);
    }
    QSpinBox* field = firstUsableField(window);
    QLineEdit* editor = field != nullptr ? field->findChild<QLineEdit*>() : nullptr;
    if (editor == nullptr) {
        qInfo().noquote() << "scrub-test: no number field";
        return 5;
    }
    const QPointF centre(editor->width() / 2.0, editor->height() / 2.0);
    const int before = field->value();
    sendScrubMouse(editor, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 6; ++i) {
        sendScrubMouse(editor, QEvent::MouseMove, centre + QPointF(i * distance / 6.0, 0), Qt::NoButton, Qt::LeftButton);
    }
    sendScrubMouse(editor, QEvent::MouseButtonRelease, centre + QPointF(distance, 0), Qt::LeftButton, Qt::NoButton);
    const int after = field->value();
    sendScrubMouse(editor, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    sendScrubMouse(editor, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    const bool ready = editor->hasSelectedText() || field->hasFocus();
    qInfo().noquote() << "scrub-test:" << (field->parentWidget() != nullptr ? field->parentWidget()->objectName() : QString())
                      << "range" << field->minimum() << field->maximum() << "before" << before << "after drag" << after
                      << "click ready to type" << (ready ? "true" : "false");
    return savePicture(window, picture) ? 0 : 3;
}

HookRow scrubTestRow(RunKind run) {
    HookRow row;
    row.name = QStringLiteral("--scrub-test");
    row.value = ValueKind::Text;
    row.run = run;
    row.exitCodes = {0, 3, 5};
    row.arm = [](HookFrame& frame, const QString& value) {
        const int distance = numberIn(value);
        const QString layer = switchValue(frame.arguments, QStringLiteral("--select"));
        const QString picture = switchValue(frame.arguments, QStringLiteral("--snapshot"));
        // A picture run shows nothing by itself: the fields are only usable in a shown window.
        frame.window->show();
        QTimer::singleShot(2500, frame.window,
                           [window = QPointer<QWidget>(frame.window), main = QPointer<MainWindow>(frame.main), distance, layer,
                            picture] {
                               if (window) {
                                   endRun(runScrub(window, main, distance, layer, picture));
                               }
                           });
    };
    return row;
}

}  // namespace

std::vector<HookRow> scrubTestHooks() {
    // The same drag in a picture run ("--snapshot" names the picture) and in a normal one.
    return {scrubTestRow(RunKind::Normal), scrubTestRow(RunKind::Picture)};
}

}  // namespace tandra::selftest
