#include "selftest/harness/scrub_drag.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLocale>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace tandra::selftest {
namespace {

constexpr int kPixelsPerStep = 3;
constexpr int kRestLongerThanMs = 100;
constexpr int kRestBeforeEndMs = 20;
constexpr int kNextStageMs = 1200;

void deliver(ScrubDrag& drag, QEvent::Type type, QPointF at, Qt::MouseButtons buttons, Qt::MouseButton button) {
    const ulong stamp = static_cast<ulong>(drag.run.stamp());
    if (drag.window.isNull()) {
        return;
    }
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        drag.window, stamp, at, drag.window->mapToGlobal(at), buttons, button, type, Qt::NoModifier);
}

double expectedAt(const ScrubDrag& drag, int offset) {
    return scrubExpected(drag.startValue, offset, drag.field->singleStep(), drag.field->minimum(),
                         drag.field->maximum());
}

QObject* stepContext(const ScrubDrag& drag) {
    return drag.context ? drag.context.data() : static_cast<QObject*>(qApp);
}

}  // namespace

double scrubExpected(double start, int offset, double singleStep, double minimum, double maximum) {
    return std::clamp(start + (offset / kPixelsPerStep) * singleStep, minimum, maximum);
}

QString shortestNumber(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void scrubDragStep(const std::shared_ptr<ScrubDrag>& drag) {
    if (drag->field.isNull()) {
        if (drag->fail) {
            drag->fail(QStringLiteral("the field went away mid-drag"));
        }
        return;
    }
    QDoubleSpinBox* field = drag->field;
    if (drag->run.next < drag->run.steps.size()) {
        const auto [offset, delay] = drag->run.steps.at(drag->run.next++);
        deliver(*drag, QEvent::MouseMove, drag->origin + QPointF(offset, 0), Qt::LeftButton, Qt::NoButton);
        const double expected = expectedAt(*drag, offset);
        if (drag->field.isNull()) {
            scrubDragStep(drag);
            return;
        }
        if (field->value() != expected) {
            drag->run.problems << QStringLiteral("at +%1 px the field showed %2, not %3")
                                      .arg(offset)
                                      .arg(shortestNumber(field->value()), shortestNumber(expected));
        }
        // On the check's context, not the field: a field gone before the next move is reported.
        QTimer::singleShot(delay, stepContext(*drag), [drag] { scrubDragStep(drag); });
        if (delay > kRestLongerThanMs && drag->rest) {
            QTimer::singleShot(delay - kRestBeforeEndMs, field,
                               [drag, field, expected, offset] { drag->rest(field, expected, offset); });
        }
        return;
    }
    const int last = drag->run.steps.isEmpty() ? 0 : drag->run.steps.constLast().first;
    deliver(*drag, QEvent::MouseButtonRelease, drag->origin + QPointF(last, 0), Qt::NoButton, Qt::LeftButton);
    if (drag->field.isNull()) {
        return;
    }
    if (field->hasFocus()) {
        drag->run.problems << QStringLiteral("a drag left the field in typing mode");
    }
    const double expected = expectedAt(*drag, last);
    QTimer::singleShot(kNextStageMs, stepContext(*drag), [drag, expected] {
        if (drag->then) {
            drag->then(drag->field, expected);
        }
    });
}

}  // namespace tandra::selftest
