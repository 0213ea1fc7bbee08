#include "inspector/chrome/pick_another.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QDockWidget>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <memory>

#include "capture/capture_lists.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "sources/capture_switch/capture_switch.h"
#include "theme/fold_sections.h"

namespace tandra {

namespace {

// Makes the dock holding the inspector visible, the front tab of its group and raised.
void raiseInspectorDock(InspectorPanel* inspector) {
    for (QWidget* up = inspector->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* dock = qobject_cast<QDockWidget*>(up)) {
            dock->show();
            dock->raise();
            return;
        }
    }
}

// Once the form of the layer is laid out, and again once the fresh listing of targets the form
// asks for has built it anew (soon, or not at all).
void revealSoon(const QPointer<InspectorPanel>& panel) {
    QTimer::singleShot(0, panel, [panel] {
        if (panel) {
            revealCaptureTargets(*panel);
        }
    });
    auto once = std::make_shared<QMetaObject::Connection>();
    const QDeadlineTimer soon(5000);
    *once = QObject::connect(
        &capture::CaptureLists::instance(), &capture::CaptureLists::arrived, panel,
        [panel, once, soon] {
            QObject::disconnect(*once);
            if (panel && !soon.hasExpired()) {
                revealCaptureTargets(*panel);
            }
        },
        Qt::QueuedConnection);
}

}  // namespace

bool revealCaptureTargets(InspectorPanel& inspector) {
    FieldRow* row = inspector.sourceRow(QStringLiteral("display"));
    if (row == nullptr) {
        row = inspector.sourceRow(QStringLiteral("window"));
    }
    if (row == nullptr || row->choiceBox() == nullptr) {
        return false;
    }
    QComboBox* list = row->choiceBox();
    if (fold::FoldSections* folds = inspector.foldSections()) {
        folds->reveal(list);
    }
    for (QWidget* up = list->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(list);
            break;
        }
    }
    list->setFocus(Qt::OtherFocusReason);
    return true;
}

void installPickAnother(QObject* owner, InspectorPanel* inspector,
                        std::function<void(const QString& layerId)> select) {
    const QPointer<InspectorPanel> panel(inspector);
    capture::setPickAnotherHandler(owner, [panel, select = std::move(select)](const QString& id) {
        if (select) {
            select(id);
        }
        if (panel) {
            panel->showItem(id);
            raiseInspectorDock(panel);
            revealSoon(panel);
        }
    });
}

}  // namespace tandra
