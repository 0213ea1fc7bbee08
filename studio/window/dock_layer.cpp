#include "window/dock_layer.h"

#include <QChildEvent>
#include <QTabBar>

namespace tandra {
namespace {
const QString kCentre = QStringLiteral("tandra.preview");
}

DockLayer::DockLayer(QWidget* parent) : QMainWindow(parent) {
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("DockLayer"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks | QMainWindow::GroupedDragging);
    // The area under the centre stays between the side columns, as the centre's own row.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
}

QDockWidget* DockLayer::addPanel(const QString& id, const QString& title, QWidget* content) {
    auto* dock = new QDockWidget(title);
    dock->setObjectName(id);
    dock->setWidget(content);
    dock->setFeatures(panelFeatures(id));
    if (id == kCentre) {
        dock->setParent(this);
    }
    panels_.insert(id, dock);
    return dock;
}

QDockWidget::DockWidgetFeatures DockLayer::panelFeatures(const QString& id) const {
    if (id == kCentre || locked_) {
        return QDockWidget::NoDockWidgetFeatures;
    }
    // Panels are hidden and shown through the Panels menu, never closed from their tab.
    return QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable;
}

void DockLayer::setLocked(bool locked) {
    locked_ = locked;
    for (QDockWidget* dock : panels_) {
        dock->setFeatures(panelFeatures(dock->objectName()));
    }
}

void DockLayer::setTabFilter(QObject* filter) {
    tabFilter_ = filter;
    for (QTabBar* bar : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        markTabBar(bar);
    }
}

QList<QTabBar*> DockLayer::panelTabBars() const {
    QList<QTabBar*> bars;
    for (QTabBar* bar : findChildren<QTabBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->property("panelTab").toBool()) {
            bars << bar;
        }
    }
    return bars;
}

QDockWidget* DockLayer::panelOfTab(const QTabBar* bar, int index) const {
    if (bar == nullptr || index < 0 || index >= bar->count()) {
        return nullptr;
    }
    // The tab strips QMainWindow makes for tabbed docks name each tab's dock widget in its data.
    auto* named = reinterpret_cast<QDockWidget*>(bar->tabData(index).value<quintptr>());
    for (QDockWidget* dock : panels_) {
        if (dock == named) {
            return dock;
        }
    }
    // Else by the tab's text, which is the panel's title.
    for (QDockWidget* dock : panels_) {
        if (dock->windowTitle() == bar->tabText(index)) {
            return dock;
        }
    }
    return nullptr;
}

void DockLayer::markTabBar(QTabBar* bar) {
    bar->setProperty("panelTab", true);
    if (tabFilter_) {
        // Installing again moves the filter to the front instead of adding it twice.
        bar->installEventFilter(tabFilter_);
    }
}

bool DockLayer::event(QEvent* event) {
    // QMainWindow makes a tab strip the first time two panels share an area, and later ones
    // as panels are dragged together: each is marked once it is fully made.
    if (event->type() == QEvent::ChildPolished) {
        if (auto* bar = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(event)->child())) {
            markTabBar(bar);
        }
    }
    return QMainWindow::event(event);
}

void DockLayer::arrangeBuiltIn(bool compact) {
    for (QDockWidget* dock : panels_) {
        if (dock->objectName() != kCentre) {
            removeDockWidget(dock);
        }
    }
    if (QDockWidget* centre = panel(kCentre); centre != nullptr && centralWidget() != centre) {
        setCentralWidget(centre);
    }
    QDockWidget* scenes = panel("tandra.scenes");
    QDockWidget* layers = panel("tandra.layers");
    QDockWidget* inspector = panel("tandra.inspector");
    QDockWidget* mixer = panel("tandra.mixer");
    QDockWidget* chat = panel("tandra.chat");
    QDockWidget* automations = panel("tandra.automations");
    QDockWidget* detect = panel("tandra.detect");
    if (scenes != nullptr) {
        addDockWidget(Qt::LeftDockWidgetArea, scenes);
    }
    if (layers != nullptr && scenes != nullptr) {
        if (compact) {
            tabifyDockWidget(scenes, layers);
        } else {
            addDockWidget(Qt::LeftDockWidgetArea, layers);
            splitDockWidget(scenes, layers, Qt::Vertical);
        }
    }
    if (inspector != nullptr) {
        addDockWidget(Qt::RightDockWidgetArea, inspector);
    }
    if (mixer != nullptr) {
        addDockWidget(Qt::BottomDockWidgetArea, mixer);
        for (QDockWidget* tab : {automations, detect}) {
            if (tab != nullptr) {
                tabifyDockWidget(mixer, tab);
            }
        }
    }
    if (chat != nullptr && inspector != nullptr) {
        tabifyDockWidget(inspector, chat);
    }
    // Web panels are tabs beside the inspector, else a column on the right.
    for (QDockWidget* dock : panels_) {
        if (dock->objectName().startsWith(QLatin1String("tandra.web."))) {
            placeBesideInspector(dock);
        }
    }
    for (QDockWidget* dock : panels_) {
        dock->show();
    }
    if (mixer != nullptr) {
        mixer->raise();
    }
    if (compact && layers != nullptr) {
        layers->raise();
    }
    if (inspector != nullptr) {
        inspector->raise();
    }
    // Column widths 280 : 860 : 320 (compact 260 : 900 : 300) and the centre to the row below
    // 620 : 240, scaled to the layer's size when it is laid out.
    const int width = std::max(this->width(), 1460);
    const int height = std::max(this->height(), 860);
    const double left = compact ? 260.0 / 1460 : 280.0 / 1460;
    const double right = compact ? 300.0 / 1460 : 320.0 / 1460;
    QList<QDockWidget*> columns;
    QList<int> columnSizes;
    if (scenes != nullptr) {
        columns << scenes;
        columnSizes << static_cast<int>(width * left);
    }
    if (inspector != nullptr) {
        columns << inspector;
        columnSizes << static_cast<int>(width * right);
    }
    resizeDocks(columns, columnSizes, Qt::Horizontal);
    if (mixer != nullptr) {
        resizeDocks({mixer}, {static_cast<int>(height * 240.0 / 860)}, Qt::Vertical);
    }
    if (!compact && scenes != nullptr && layers != nullptr) {
        resizeDocks({scenes, layers}, {height / 2, height / 2}, Qt::Vertical);
    }
    setTabFilter(tabFilter_);
}

void DockLayer::placeBesideInspector(QDockWidget* dock) {
    QDockWidget* inspector = panel("tandra.inspector");
    if (inspector != nullptr && inspector != dock && !inspector->isFloating() &&
        dockWidgetArea(inspector) != Qt::NoDockWidgetArea) {
        tabifyDockWidget(inspector, dock);
    } else {
        addDockWidget(Qt::RightDockWidgetArea, dock);
    }
}

QByteArray DockLayer::saveArrangement() const {
    return saveState(kStateVersion);
}

bool DockLayer::restoreArrangement(const QByteArray& state) {
    if (QDockWidget* centre = panel(kCentre); centre != nullptr && centralWidget() != centre) {
        setCentralWidget(centre);
    }
    const bool restored = !state.isEmpty() && restoreState(state, kStateVersion);
    setTabFilter(tabFilter_);
    return restored;
}

}  // namespace tandra
