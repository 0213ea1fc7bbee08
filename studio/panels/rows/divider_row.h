#pragma once
// A divider's row in the scenes and layers docks: a thin line across the row, broken around the
// divider's name in capitals when it has one. Clicks go through to the list row underneath.

#include <QString>
#include <QWidget>

namespace tandra {

class DividerRow : public QWidget {
    Q_OBJECT

  public:
    explicit DividerRow(const QString& name, QWidget* parent = nullptr);

    QString name() const { return name_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString name_;
};

}  // namespace tandra
