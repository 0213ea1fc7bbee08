#pragma once
// Our small docking layer over QDockWidget: panels registered by id, the two built-in
// arrangements, and the arrangement saved as state bytes. The host is an inner QMainWindow, so
// the panels dock below the header bar, inside the window's body.

#include <QByteArray>
#include <QDockWidget>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>

class QTabBar;

namespace tandra {

class DockLayer : public QMainWindow {
    Q_OBJECT

  public:
    explicit DockLayer(QWidget* parent = nullptr);

    // Makes a panel (not placed) whose object name is the id. "tandra.preview" becomes the
    // centre, which never floats or moves.
    QDockWidget* addPanel(const QString& id, const QString& title, QWidget* content);
    QDockWidget* panel(const QString& id) const { return panels_.value(id); }
    // Takes the panel out of the registry (the caller removes and deletes it); null when none.
    QDockWidget* takePanel(const QString& id) { return panels_.take(id); }
    const QMap<QString, QDockWidget*>& panels() const { return panels_; }
    // A tab in the inspector's area when it is docked, else a column on the right.
    void placeBesideInspector(QDockWidget* dock);
    // "Streaming" (compact false) or "Compact"; web panels ("tandra.web." ids) are tabs beside
    // the inspector.
    void arrangeBuiltIn(bool compact);
    QByteArray saveArrangement() const;
    bool restoreArrangement(const QByteArray& state);
    // Locked panels can't be moved or floated (none can be closed from its tab anyway).
    void setLocked(bool locked);
    bool locked() const { return locked_; }
    // Every tab strip of tabbed panels, those made later too, carries the property "panelTab"
    // and has `filter` watching its events (the panel tab menu).
    void setTabFilter(QObject* filter);
    QList<QTabBar*> panelTabBars() const;
    // The panel a tab of one of the tab strips stands for; null when none.
    QDockWidget* panelOfTab(const QTabBar* bar, int index) const;

    static constexpr int kStateVersion = 1;

  protected:
    bool event(QEvent* event) override;

  private:
    void markTabBar(QTabBar* bar);
    QDockWidget::DockWidgetFeatures panelFeatures(const QString& id) const;

    QMap<QString, QDockWidget*> panels_;
    QPointer<QObject> tabFilter_;
    bool locked_ = false;
};

}  // namespace tandra
