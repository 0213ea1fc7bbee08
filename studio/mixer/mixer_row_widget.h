#pragma once
// One channel row of the Rows and Compact views: the left part, mute and monitoring in the first
// line, and the routing part beside them while it fits. Narrower, the routing part moves under
// the row, then its caption hides, and only then the visibility choice shows its short labels.

#include <QWidget>

class QGridLayout;
class QToolButton;

namespace tandra {

class FitLabel;
class VisibilityCombo;

class MixerRowWidget : public QWidget {
    Q_OBJECT

  public:
    MixerRowWidget(QWidget* left, QToolButton* mute, QWidget* monitor, QWidget* right,
                   FitLabel* caption, VisibilityCombo* combo, QWidget* parent = nullptr);
    bool narrow() const { return narrow_; }

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // On a resize: the whole reflow, caption and labels included.
    void reflow();
    // When a part's layout changes: the minimum width; the parts move at the next resize.
    void rearrange();
    void updateMinimumWidth();
    void apply(bool narrow);
    int insideWidth() const;

    QWidget* left_ = nullptr;
    QToolButton* mute_ = nullptr;
    QWidget* monitor_ = nullptr;
    QWidget* right_ = nullptr;
    FitLabel* caption_ = nullptr;
    VisibilityCombo* combo_ = nullptr;
    QGridLayout* grid_ = nullptr;
    bool narrow_ = false;
    bool arranged_ = false;
    bool reflowing_ = false;
};

}  // namespace tandra
