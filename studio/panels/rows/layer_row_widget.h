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

    // The row it shows now; its buttons' clicks are about that row.
    const LayerRow& row() const { return row_; }
    // Whether it can show that row by `refill`: one with the same parts (a divider's line, the
    // expand arrow or its gap, the clip mark, the web page's mark).
    bool canShow(const LayerRow& row) const;
    // Shows that row as a new widget made for it would.
    void refill(const LayerRow& row);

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
    // Sets the parts that show the row's values; `before` is the row shown until now, null
    // for a new widget.
    void fillParts(const LayerRow& row, const LayerRow* before);

    QToolButton* eye_ = nullptr;
    QToolButton* lock_ = nullptr;
    QToolButton* expand_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* webBadge_ = nullptr;
    LayerRow row_;
};

}  // namespace tandra
