#pragma once
// Calls back when a watched widget's width changes (not its height): the form fits itself to the
// width of its scroll area's viewport.

#include <QObject>

#include <functional>

namespace tandra {

class WidthWatch : public QObject {
    Q_OBJECT

  public:
    WidthWatch(QWidget* watched, std::function<void()> changed);

    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::function<void()> changed_;
    int width_ = -1;
};

}  // namespace tandra
