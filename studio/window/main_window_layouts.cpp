// The main window's panel layouts: applying and keeping them, the Layout menu, the Panels menu
// and the menu of a panel's tab.

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QInputDialog>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

#include "window/dock_layer.h"
#include "window/header_bar.h"
#include "window/main_window.h"
#include "window/window_layout_file.h"

namespace tandra {
namespace {

const QString kStreaming = QStringLiteral("Streaming");
const QString kCompact = QStringLiteral("Compact");
const QString kProgramPanel = QStringLiteral("tandra.preview");

bool isBuiltInLayout(const QString& name) {
    return name == kStreaming || name == kCompact;
}

// A title with "&" shown as written, not taken as a shortcut mark.
QString menuText(QString text) {
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

QStringList MainWindow::layoutNames() const {
    return QStringList{kStreaming, kCompact} + userLayouts_.keys();
}

QStringList MainWindow::titleBarLayouts() const {
    const QStringList names = layoutNames();
    QStringList chosen{currentLayout_};
    for (const QString& name : recentLayouts_ + names) {
        if (chosen.size() >= titleBarCount_) {
            break;
        }
        if (names.contains(name) && !chosen.contains(name)) {
            chosen << name;
        }
    }
    QStringList ordered;
    for (const QString& name : names) {
        if (chosen.contains(name)) {
            ordered << name;
        }
    }
    return ordered;
}

void MainWindow::refreshWorkspaceButtons() {
    headerBar_->setWorkspaces(titleBarLayouts(), currentLayout_);
}

void MainWindow::applyLayout(const QString& name) {
    if (isBuiltInLayout(name)) {
        arrangeBuiltInLayout(name == kCompact);
    } else if (userLayouts_.contains(name)) {
        // A saved arrangement the dock layer no longer takes leaves the panels as they are.
        docks_->restoreArrangement(userLayouts_.value(name));
    } else {
        return;
    }
    currentLayout_ = name;
    recentLayouts_.removeAll(name);
    recentLayouts_.prepend(name);
    refreshWorkspaceButtons();
    saveWindowLayout();
}

bool MainWindow::applyLayoutIfKnown(const QString& name) {
    if (!layoutNames().contains(name)) {
        return false;
    }
    applyLayout(name);
    return true;
}

QString MainWindow::addUserLayout(const QString& name, const QByteArray& arrangement) {
    QString base = name.trimmed();
    if (base.isEmpty()) {
        base = tr("Layout");
    }
    const QStringList taken = layoutNames();
    QString free = base;
    for (int n = 2; taken.contains(free); ++n) {
        free = QStringLiteral("%1 %2").arg(base).arg(n);
    }
    userLayouts_.insert(free, arrangement);
    return free;
}

void MainWindow::saveLayoutAs() {
    bool ok = false;
    const QString name =
        QInputDialog::getText(this, tr("Save layout"), tr("Name"), QLineEdit::Normal, {}, &ok)
            .trimmed();
    if (!ok || name.isEmpty()) {
        return;
    }
    if (isBuiltInLayout(name)) {
        showToast(tr("\"%1\" is a built-in layout; pick another name.").arg(name), 4000);
        return;
    }
    userLayouts_.insert(name, docks_->saveArrangement());
    applyLayout(name);
    showToast(tr("Saved layout \"%1\".").arg(name), 4000);
}

void MainWindow::setLayoutLocked(bool locked) {
    docks_->setLocked(locked);
    saveWindowLayout();
}

bool MainWindow::layoutLocked() const {
    return docks_->locked();
}

void MainWindow::showLayoutMenu(QToolButton* anchor) {
    QMenu menu(this);
    for (const QString& name : layoutNames()) {
        QAction* entry = menu.addAction(menuText(name));
        entry->setCheckable(true);
        entry->setChecked(name == currentLayout_);
        connect(entry, &QAction::triggered, this, [this, name] { applyLayout(name); });
    }
    menu.addSeparator();
    menu.addAction(tr("Save current layout as…"), this, &MainWindow::saveLayoutAs);
    menu.addAction(tr("Manage layouts…"), this, &MainWindow::manageLayouts);
    fillPanelsMenu(menu.addMenu(tr("Panels")));
    menu.addAction(tr("Reset to default"), this, [this] { applyLayout(kStreaming); });
    menu.addSeparator();
    QAction* lock = menu.addAction(tr("Lock layout"));
    lock->setCheckable(true);
    lock->setChecked(layoutLocked());
    connect(lock, &QAction::toggled, this, &MainWindow::setLayoutLocked);
    const QPoint at =
        anchor ? anchor->mapToGlobal(QPoint(0, anchor->height() + 4)) : mapToGlobal(QPoint(0, 0));
    menu.exec(at);
}

void MainWindow::showPanel(QDockWidget* dock, bool shown) {
    if (shown) {
        dock->show();
        // Shown in a tab group: its tab becomes the current one.
        dock->raise();
    } else {
        dock->hide();
    }
}

void MainWindow::fillPanelsMenu(QMenu* menu) {
    const auto entryFor = [this, menu](QDockWidget* dock, const QString& title) {
        QAction* entry = menu->addAction(menuText(title));
        entry->setCheckable(true);
        // Closed, not merely behind another tab.
        entry->setChecked(dock->toggleViewAction()->isChecked());
        connect(entry, &QAction::toggled, this, [this, dock](bool on) {
            showPanel(dock, on);
            saveWindowLayout();
        });
    };
    for (QDockWidget* dock : docks_->panels()) {
        if (dock->objectName() == kProgramPanel || webpanels::isPanelId(dock->objectName())) {
            continue;
        }
        entryFor(dock, dock->windowTitle());
    }
    menu->addSeparator();
    for (const WebPanel& panel : webPanels_) {
        if (QDockWidget* dock = docks_->panel(panel.id)) {
            entryFor(dock, panel.name);
        }
    }
    menu->addAction(tr("Add web panel…"), this, [this] { askWebPanel(); });
    menu->addSeparator();
    menu->addAction(tr("Show all panels"), this, [this] {
        for (QDockWidget* dock : docks_->panels()) {
            if (!dock->toggleViewAction()->isChecked()) {
                dock->show();
            }
        }
        saveWindowLayout();
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ContextMenu && watched->property("panelTab").toBool()) {
        auto* asked = static_cast<QContextMenuEvent*>(event);
        QMenu menu(this);
        // The tab under the pointer names its panel; a web panel's entries come first.
        if (auto* bar = qobject_cast<QTabBar*>(watched)) {
            if (QDockWidget* dock = docks_->panelOfTab(bar, bar->tabAt(asked->pos()))) {
                const int before = static_cast<int>(menu.actions().size());
                fillWebPanelMenu(&menu, dock->objectName());
                if (menu.actions().size() > before) {
                    menu.addSeparator();
                }
            }
        }
        fillPanelsMenu(&menu);
        menu.exec(asked->globalPos());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::restoreWindowLayout() {
    if (dataFolder_.isEmpty()) {
        return false;
    }
    const std::optional<WindowLayoutRecord> record =
        readWindowLayout(windowLayoutPath(dataFolder_));
    if (!record) {
        return false;
    }
    // What the record keeps besides the arrangement holds even when the arrangement is refused.
    userLayouts_ = record->userLayouts;
    recentLayouts_ = record->recent;
    titleBarCount_ = record->titleBarCount;
    // The web panels' docks exist before the arrangement places them.
    restoreWebPanels(record->webPanels);
    // The built-in arrangement first, so panels the saved state does not know still have a place.
    arrangeBuiltInLayout(false);
    if (!docks_->restoreArrangement(record->dockState)) {
        return false;
    }
    restoreGeometry(record->geometry);
    currentLayout_ = record->layout.isEmpty() ? kStreaming : record->layout;
    docks_->setLocked(record->locked);
    return true;
}

WindowLayoutRecord MainWindow::windowLayoutRecord() const {
    WindowLayoutRecord record;
    record.layout = currentLayout_;
    record.dockState = docks_->saveArrangement();
    record.geometry = saveGeometry();
    record.userLayouts = userLayouts_;
    record.recent = recentLayouts_;
    record.titleBarCount = titleBarCount_;
    record.locked = docks_->locked();
    record.webPanels = webPanels_;
    return record;
}

QJsonObject MainWindow::layoutJson() const {
    return windowLayoutJson(windowLayoutRecord());
}

void MainWindow::applyLayout(const QJsonObject& layout) {
    const std::optional<WindowLayoutRecord> record = windowLayoutFromJson(layout);
    if (!record) {
        showToast(tr("That dock layout is from a different version of Studio, so it wasn't used."), 6000);
        return;
    }
    // The user's own layouts stay; those of the import take the place of any of the same name.
    userLayouts_.insert(tr("Before import"), docks_->saveArrangement());
    for (auto it = record->userLayouts.begin(); it != record->userLayouts.end(); ++it) {
        userLayouts_.insert(it.key(), it.value());
    }
    for (const WebPanel& added : webpanels::mergeImported(&webPanels_, record->webPanels)) {
        makeWebPanelDock(added);
    }
    // An arrangement the dock layer does not take leaves the panels as they are.
    docks_->restoreArrangement(record->dockState);
    restoreGeometry(record->geometry);
    if (layoutNames().contains(record->layout)) {
        currentLayout_ = record->layout;
    }
    recentLayouts_ = record->recent;
    titleBarCount_ = record->titleBarCount;
    docks_->setLocked(record->locked);
    refreshWorkspaceButtons();
    saveWindowLayout();
}

void MainWindow::saveWindowLayout() {
    if (dataFolder_.isEmpty()) {
        return;
    }
    writeWindowLayout(windowLayoutPath(dataFolder_), windowLayoutRecord());
}

}  // namespace tandra
