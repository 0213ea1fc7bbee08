#pragma once
// The centre of the preview dock: a header with the canvas switch over the row of canvas
// previews. It decides which canvases are seen (the main one, the vertical one or both side by
// side), which one is edited and how wide the vertical preview is beside the main one; in studio
// mode a two-part header names the edited preview and the program, whose picture shows beside
// it. The transitions bar runs under the previews. It keeps no collection state of its own:
// everything is read again from the snapshot on each change.

#include <QString>
#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

namespace tandra {

class CoreClient;
class PreviewWidget;
class ProgramMonitor;
class TransitionBar;

class CanvasArea : public QWidget {
    Q_OBJECT

  public:
    enum CanvasView { Horizontal = 0, Vertical = 1, Both = 2 };

    CanvasArea(CoreClient& core, PreviewWidget* mainPreview, PreviewWidget* verticalPreview,
               QWidget* parent = nullptr);

    // "horizontal", "vertical" or "both", as the view is kept under "canvas/view".
    static QString viewKey(int view);
    void setView(int view);
    int view() const { return canvasView_; }

    QWidget* switchHeader() const { return switchHeader_; }
    QWidget* studioHeader() const { return studioHeader_; }
    QToolButton* viewButton(int view) const;
    QLabel* editingLabel() const { return editingLabel_; }
    QToolButton* verticalShowsButton() const { return verticalShowsButton_; }
    QLabel* deletedNotice() const { return deletedNotice_; }
    ProgramMonitor* programMonitor() const { return programMonitor_; }
    TransitionBar* transitionBar() const { return transitionBar_; }

  public slots:
    void refresh();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void updateVerticalShows();
    void fitVerticalPreview();

    CoreClient& core_;
    PreviewWidget* mainPreview_;
    PreviewWidget* verticalPreview_;
    QWidget* switchHeader_ = nullptr;
    QButtonGroup* viewGroup_ = nullptr;
    QLabel* editingLabel_ = nullptr;
    QToolButton* verticalShowsButton_ = nullptr;
    QMenu* verticalShowsMenu_ = nullptr;
    QLabel* deletedNotice_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    QString lastVerticalCanvasId_;
    QString lastPinnedScene_;
    QString lastPinnedName_;
    QHBoxLayout* canvasRow_ = nullptr;
    QWidget* studioHeader_ = nullptr;
    ProgramMonitor* programMonitor_ = nullptr;
    TransitionBar* transitionBar_ = nullptr;
    int canvasView_ = Both;
    bool hasVertical_ = false;
    bool studioMode_ = false;
};

}  // namespace tandra
