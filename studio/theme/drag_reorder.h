#pragma once
// Rows of box layouts that the user reorders by dragging their handles (filter cards, mixer
// channels). A drop moves no row for
// good: the row goes back to where it was and `moved` says where it was dropped, so the owner sends
// the edit and the rows come back in the new order from the snapshot. Alt+Up/Alt+Left and
// Alt+Down/Alt+Right on a row ask for the same move one place at a time.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

class QBoxLayout;

namespace tandra {

class DragReorder : public QObject {
    Q_OBJECT

  public:
    DragReorder(QObject* parent, Qt::Orientation orientation);

    // Registers the object unless it is already registered. An object with an empty id and no
    // handle is a container: the rows put into that layout can be dragged within it.
    void addRow(QObject* object, const QString& id, QObject* handle);
    // Puts the row under drag reordering in `layout` (registered on first use) and wires its
    // handles; a null row or layout is ignored.
    void track(QWidget* row, const QString& rowId, QBoxLayout* layout,
               const QList<QWidget*>& handles);

    // Registers a layout as a container named `key` (what `moved` names it by).
    void addZone(QBoxLayout* layout, const QString& key);
    // Ends a drag under way without a move and forgets every row, handle and container.
    void clear();
    void setOrientation(Qt::Orientation orientation) { orientation_ = orientation; }

    // The row being dragged now; null when no drag is under way.
    QWidget* draggedRow() const { return dragged_; }
    // The id of the row being dragged; empty when none is.
    QString draggedId() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

  signals:
    // A row was dropped, or moved by keyboard, at a new place among its layout's rows.
    void moved(QString rowId, QString containerId, int newIndex);
    void dragFinished();

  private:
    struct Row {
        QString id;
        QPointer<QBoxLayout> layout;
    };

    // The tracked rows of the layout in their order there.
    QList<QWidget*> rowsOf(QBoxLayout* layout) const;
    int indexAmong(QBoxLayout* layout, QWidget* row) const;
    QString containerId(QBoxLayout* layout) const;
    void press(QWidget* row, const QPoint& global);
    void follow(const QPoint& global);
    void drop();
    void place(QWidget* row, int index);
    bool keyMove(QWidget* row, int delta);

    Qt::Orientation orientation_;
    QHash<QObject*, Row> rows_;
    QHash<QObject*, QWidget*> handles_;
    QHash<QObject*, QString> containers_;
    QPointer<QWidget> pressed_;
    QPointer<QWidget> dragged_;
    QPoint pressedAt_;
    int startIndex_ = -1;
};

}  // namespace tandra
