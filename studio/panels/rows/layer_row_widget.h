#pragma once
// The widget of one layers-dock row: the expand arrow of a scene layer, the name, the clip
// mark, a web page's warning mark, and the eye and lock buttons. It only reports clicks; the panel
// acts on them.

#include <QWidget>

#include "panels/rows/layer_rows.h"

class QLabel;
class QToolButton;

namespace tandra {

class LayerRowWidget : public QWidget {
    Q_OBJECT

  public:
    explicit LayerRowWidget(const LayerRow& row, QWidget* parent = nullptr);

    QToolButton* eyeButton() const { return eye_; }
    QToolButton* lockButton() const { return lock_; }
    QToolButton* expandButton() const { return expand_; }
    QLabel* nameLabel() const { return name_; }
    // A web page's warning mark, hidden until the page fails to load; null on other rows.
    QLabel* webBadge() const { return webBadge_; }

  signals:
    void visibleClicked();
    void lockClicked();
    void expandClicked();

  protected:
    bool event(QEvent* event) override;

  private:
    QToolButton* eye_ = nullptr;
    QToolButton* lock_ = nullptr;
    QToolButton* expand_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* webBadge_ = nullptr;
    bool locked_ = false;
};

}  // namespace tandra
