#include "inspector/chrome/pick_another.h"

#include <QComboBox>
#include <QDockWidget>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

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
    capture::setPickAnotherHandler(owner,
                                   [panel, select = std::move(select)](const QString& layerId) {
                                       if (select) {
                                           select(layerId);
                                       }
                                       if (!panel) {
                                           return;
                                       }
                                       panel->showItem(layerId);
                                       raiseInspectorDock(panel);
                                       // Once the form of the layer is laid out.
                                       QTimer::singleShot(0, panel, [panel] {
                                           if (panel) {
                                               revealCaptureTargets(*panel);
                                           }
                                       });
                                   });
}

}  // namespace tandra
