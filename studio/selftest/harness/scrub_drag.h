#pragma once
// The scrub check's drag across a number field: one move a step through the window system's
// input path (left button held, time stamps 16 ms apart), each checked against the value the
// field must show by then (one single step per whole 3 px, kept in its range), then the release.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWindow>

#include <functional>
#include <memory>

#include "selftest/probes/drag_records.h"

class QDoubleSpinBox;

namespace tandra::selftest {

struct ScrubDrag {
    QPointer<QDoubleSpinBox> field;
    QPointer<QWindow> window;  // receives the drag's events
    QPointF origin;            // the press point, in the window's coordinates
    double startValue = 0;
    selftest::Run run;  // the steps, the next one, the events' clock and the failures
    // The check's failure operation: the drag ends with it when the field goes away.
    std::function<void(const QString& failure)> fail;
    // Run `delay` - 20 ms into a wait longer than 100 ms, with what the field must still show.
    std::function<void(QDoubleSpinBox* field, double expected, int offset)> rest;
    // The check's next stage, 1200 ms after the release.
    std::function<void(QDoubleSpinBox* field, double expected)> then;
    // The steps' timers are bound to it (the application when unset), never to the field: a
    // field that goes away mid-drag ends the drag through `fail` instead of leaving it hanging.
    QPointer<QObject> context;
};

// The value a field must show `offset` px into a drag that began at `start`.
double scrubExpected(double start, int offset, double singleStep, double minimum, double maximum);
// The shortest general form of a number, as the failures write it.
QString shortestNumber(double value);

// One step of the drag: the next move (or, after the last, the release) and its check; the next
// step is armed after the step's pause.
void scrubDragStep(const std::shared_ptr<ScrubDrag>& drag);

}  // namespace tandra::selftest
