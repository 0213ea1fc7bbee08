#pragma once
// The mixer's two header rows side by side while they fit, the second under the first (to the
// right) when the dock is narrow; still narrower, it asks its owner to shorten its buttons.

#include <QWidget>

#include <functional>

class QGridLayout;

namespace tandra {

class MixerHeader : public QWidget {
    Q_OBJECT

  public:
    // `shorten` gets true when the second row must take less room, false when it may be whole.
    MixerHeader(QWidget* firstRow, QWidget* secondRow, std::function<void(bool)> shorten,
                QWidget* parent = nullptr);
    bool narrow() const { return narrow_; }
    // The folded arrangement's: only the first row's width holds a docked or free-standing
    // mixer back, so it can be made narrow enough for the header to fold at all.
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void apply(bool narrow);

    QWidget* first_ = nullptr;
    QWidget* second_ = nullptr;
    std::function<void(bool)> shorten_;
    QGridLayout* grid_ = nullptr;
    bool narrow_ = false;
    bool arranged_ = false;
};

}  // namespace tandra
