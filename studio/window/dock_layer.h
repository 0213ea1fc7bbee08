#pragma once
// Our small docking layer over QDockWidget: panels registered by id, the two built-in
// arrangements, and the arrangement saved as state bytes. The host is an inner QMainWindow, so
// the panels dock below the header bar, inside the window's body.

#include <QByteArray>
#include <QDockWidget>
#include <QMainWindow>
#include <QMap>
#include <QString>

namespace tandra {

class DockLayer : public QMainWindow {
    Q_OBJECT

  public:
    explicit DockLayer(QWidget* parent = nullptr);

    // Makes a panel (not placed) whose object name is the id. "tandra.preview" becomes the
    // centre, which never floats or moves.
    QDockWidget* addPanel(const QString& id, const QString& title, QWidget* content);
    QDockWidget* panel(const QString& id) const { return panels_.value(id); }
    const QMap<QString, QDockWidget*>& panels() const { return panels_; }
    // "Streaming" (compact false) or "Compact".
    void arrangeBuiltIn(bool compact);
    QByteArray saveArrangement() const;
    bool restoreArrangement(const QByteArray& state);

    static constexpr int kStateVersion = 1;

  private:
    QMap<QString, QDockWidget*> panels_;
};

}  // namespace tandra
