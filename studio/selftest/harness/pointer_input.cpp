#include "selftest/harness/pointer_input.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include "panels/layers_panel.h"
#include "preview/widget/layer_menu_filler.h"

namespace tandra::selftest {
namespace {

constexpr int kInjectedStepMs = 700;
constexpr int kDragMoves = 6;
constexpr int kCropDragMoves = 8;

void sendMouse(QWidget* widget, QEvent::Type type, QPointF point, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, modifiers,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(widget, &event);
}

QPoint thirdIntoRow(const QRect& rect, int y) {
    return {rect.left() + rect.width() / 3, y};
}

}  // namespace

void injectMouseEvent(QWindow* window, int& clock, QEvent::Type type, QPointF local, Qt::MouseButtons buttons,
                      Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    clock += kInjectedStepMs;
    injectStampedMouseEvent(window, clock, type, local, buttons, button, modifiers);
}

void injectStampedMouseEvent(QWindow* window, int stamp, QEvent::Type type, QPointF local, Qt::MouseButtons buttons,
                             Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    if (window == nullptr) {
        return;
    }
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window, static_cast<ulong>(stamp), local, window->mapToGlobal(local), buttons, button, type, modifiers);
}

void injectDragTo(QWindow* window, int& clock, QPointF from, QPointF to) {
    constexpr int kMoves = 8;
    for (int i = 1; i <= kMoves; ++i) {
        const QPointF at = from + (to - from) * (i * 0.125);
        injectMouseEvent(window, clock, QEvent::MouseMove, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }
    injectMouseEvent(window, clock, QEvent::MouseMove, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    injectMouseEvent(window, clock, QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
}

void clickWidgetAt(QWidget* widget, QPointF point, Qt::KeyboardModifiers modifiers) {
    if (widget == nullptr) {
        return;
    }
    sendMouse(widget, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
}

namespace {

void dragInSteps(QWidget* widget, QPointF from, QPointF to, int moves, Qt::KeyboardModifiers modifiers) {
    if (widget == nullptr) {
        return;
    }
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int k = 1; k <= moves; ++k) {
        const QPointF at(from.x() + (to.x() - from.x()) * k / moves, from.y() + (to.y() - from.y()) * k / moves);
        sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

}  // namespace

void dragWidgetFromTo(QWidget* widget, QPointF from, QPointF to) {
    dragInSteps(widget, from, to, kDragMoves, Qt::NoModifier);
}

void cropMouseDrag(QWidget* widget, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
    dragInSteps(widget, from, to, kCropDragMoves, modifiers);
    QCoreApplication::processEvents();
}

QPoint sliderHandlePoint(const QSlider* slider) {
    if (slider == nullptr) {
        return {};
    }
    // The slider's own style option, as it paints itself with (its filler is protected).
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.upsideDown = slider->orientation() == Qt::Horizontal
                            ? slider->invertedAppearance() != (option.direction == Qt::RightToLeft)
                            : !slider->invertedAppearance();
    option.direction = Qt::LeftToRight;  // told by `upsideDown` instead
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    if (slider->orientation() == Qt::Horizontal) {
        option.state |= QStyle::State_Horizontal;
    }
    QStyle* style = slider->style();
    const QPoint centre =
        style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    if (style->hitTestComplexControl(QStyle::CC_Slider, &option, centre, slider) ==
        QStyle::SC_SliderHandle) {
        return centre;
    }
    for (int y = 0; y < slider->height(); ++y) {
        for (int x = 0; x < slider->width(); ++x) {
            if (style->hitTestComplexControl(QStyle::CC_Slider, &option, QPoint(x, y), slider) ==
                QStyle::SC_SliderHandle) {
                return {x, y};
            }
        }
    }
    return {};
}

QListWidgetItem* findListRow(const QListWidget* list, const QString& id) {
    if (list == nullptr) {
        return nullptr;
    }
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->data(LayersPanel::kIdRole).toString() == id) {
            return item;
        }
    }
    return nullptr;
}

QPointF rowDropPoint(const QListWidget* list, const QWidget* target, const QString& id, int where) {
    QPoint point;
    if (where == 3) {
        const QListWidgetItem* last = list->count() > 0 ? list->item(list->count() - 1) : nullptr;
        const QRect rect = last != nullptr ? list->visualItemRect(last) : QRect();
        point = thirdIntoRow(rect, rect.bottom() + 16);
    } else if (const QListWidgetItem* row = findListRow(list, id)) {
        const QRect rect = list->visualItemRect(row);
        const int y = where == 1 ? rect.top() + 1 : where == 2 ? rect.bottom() - 1 : rect.center().y();
        point = thirdIntoRow(rect, y);
    }
    return QPointF(list->viewport()->mapTo(target, point));
}

void clickRow(QListWidget* list, QWidget* window, int& clock, const QString& id, Qt::KeyboardModifiers modifiers) {
    QPoint point;
    if (const QListWidgetItem* row = findListRow(list, id)) {
        const QRect rect = list->visualItemRect(row);
        point = thirdIntoRow(rect, rect.center().y());
    }
    const QPointF at(list->viewport()->mapTo(window, point));
    QWindow* handle = window->windowHandle();
    injectMouseEvent(handle, clock, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    injectMouseEvent(handle, clock, QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::LeftButton, modifiers);
    QCoreApplication::processEvents();
}

void collectActions(const QMenu* menu, QHash<QString, QAction*>& table) {
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        table.insert(action->text(), action);
        if (const QMenu* sub = action->menu()) {
            collectActions(sub, table);
        }
    }
}

QHash<QString, QAction*> layerMenuActions(QMenu* menu, const QString& layerId) {
    QHash<QString, QAction*> table;
    fillLayerMenuFor(menu, layerId);
    collectActions(menu, table);
    return table;
}

}  // namespace tandra::selftest
