#include "widgets/modal_hold.h"

#include <QHash>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace tandra {

namespace {

// The holds on one widget and the jobs waiting for them, a child of that widget.
class HoldState : public QObject {
  public:
    explicit HoldState(QObject* owner) : QObject(owner) { setObjectName(name()); }
    static QString name() { return QStringLiteral("tandra-modal-hold"); }
    int count = 0;
    QList<QPair<QPointer<QObject>, std::function<void()>>> jobs;
};

HoldState* stateOf(const QObject* object) {
    if (!object) {
        return nullptr;
    }
    return dynamic_cast<HoldState*>(
        object->findChild<QObject*>(HoldState::name(), Qt::FindDirectChildrenOnly));
}

// The outermost held object at or above `object`, so a job waits for every hold over it.
HoldState* heldAbove(const QObject* object) {
    HoldState* found = nullptr;
    for (const QObject* at = object; at; at = at->parent()) {
        if (HoldState* state = stateOf(at); state && state->count > 0) {
            found = state;
        }
    }
    return found;
}

}  // namespace

ModalHold::ModalHold(QWidget* widget) {
    HoldState* state = stateOf(widget);
    if (!state) {
        state = new HoldState(widget);
    }
    ++state->count;
    state_ = state;
}

ModalHold::~ModalHold() {
    auto* state = static_cast<HoldState*>(state_.data());
    if (!state || --state->count > 0) {
        return;
    }
    // Still held further up: the jobs move there and wait for that hold.
    auto jobs = std::exchange(state->jobs, {});
    HoldState* outer = heldAbove(state->parent());
    for (auto& [context, job] : jobs) {
        if (!context) {
            continue;
        }
        if (outer) {
            whenFree(outer->parent(), context, std::move(job));
        } else {
            // Queued: the handler that held the widget returns before the job changes it.
            QTimer::singleShot(0, context, std::move(job));
        }
    }
}

bool ModalHold::isHeld(const QObject* widget) {
    return heldAbove(widget) != nullptr;
}

QObject* ModalHold::heldWithin(QObject* root) {
    if (!root) {
        return nullptr;
    }
    if (HoldState* above = heldAbove(root)) {
        return above->parent();
    }
    for (QObject* found : root->findChildren<QObject*>(HoldState::name())) {
        if (auto* state = dynamic_cast<HoldState*>(found); state && state->count > 0) {
            return state->parent();
        }
    }
    return nullptr;
}

void ModalHold::whenFree(QObject* widget, QObject* context, std::function<void()> job) {
    HoldState* state = heldAbove(widget);
    if (!state) {
        job();
        return;
    }
    for (auto& waiting : state->jobs) {
        if (waiting.first == context) {
            waiting.second = std::move(job);
            return;
        }
    }
    state->jobs.append({QPointer<QObject>(context), std::move(job)});
}

}  // namespace tandra
