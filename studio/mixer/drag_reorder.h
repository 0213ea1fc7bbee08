#pragma once
// Reorders the rows of registered box layouts by dragging their grips: pressing a grip and moving
// past the drag distance starts a drag; the release says which row went to which index among the
// other rows of its container. Nothing is moved here: the owner sends the edit, and the rows come
// back in their new order from the state.

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

class QBoxLayout;
class QWidget;

namespace tandra {

class DragReorder : public QObject {
    Q_OBJECT

  public:
    DragReorder(QObject* parent, Qt::Orientation direction);

    void setDirection(Qt::Orientation direction) { direction_ = direction; }
    // Ends a drag in progress and forgets every row and container.
    void clear();
    // Registers a container (once) under a key.
    void addZone(QBoxLayout* zone, const QString& key, QObject* owner = nullptr);
    // A row of the container, dragged by any of its grips.
    void track(QWidget* row, const QString& id, QBoxLayout* zone, const QList<QWidget*>& grips);
    // The id of the row being dragged; empty when none is.
    QString dragging() const { return dragging_ ? pressedId_ : QString(); }

  signals:
    void moved(QString id, QString key, int index);
    void dragFinished();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct Row {
        QPointer<QWidget> widget;
        QString id;
        QBoxLayout* zone = nullptr;
    };
    // The index the pointer (global) stands for among the zone's other rows.
    int indexAt(const Row& dragged, const QPoint& global) const;
    void finish(const QPoint& global, bool drop);

    Qt::Orientation direction_;
    QList<Row> rows_;
    QHash<QBoxLayout*, QString> zones_;
    QHash<QObject*, QString> grips_;
    QList<QPointer<QWidget>> gripWidgets_;
    QString pressedId_;
    QPoint pressedAt_;
    bool dragging_ = false;
};

}  // namespace tandra
