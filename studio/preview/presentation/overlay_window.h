#pragma once
// The preview's marks over the picture the renderer presents into its native window: a native
// child window of its own above that one, shaped to the marked pixels only, so the GPU picture
// shows everywhere else (the core does not compose an overlay into the presented picture).

#include <QImage>
#include <QWidget>

namespace tandra {

class OverlayWindow : public QWidget {
  public:
    explicit OverlayWindow(QWidget* parent);

    // Shows `picture` (transparent where nothing is marked) at this window's place; a picture
    // with nothing marked hides the window.
    void setPicture(const QImage& picture);
    QImage picture() const { return picture_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

}  // namespace tandra
