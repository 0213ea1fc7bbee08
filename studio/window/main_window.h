#pragma once
// The studio's one top-level window: header bar, the docked panels over the open collection,
// and the toast.

#include <QJsonObject>
#include <QMainWindow>
#include <QString>

#include <functional>

struct TandraRenderer;

namespace tandra {

class CoreClient;
class DockLayer;
class HeaderBar;
class CanvasArea;
class PreviewWidget;
class ScenesPanel;
class StudioStatusBar;
class Toast;

class MainWindow : public QMainWindow {
    Q_OBJECT

  public:
    // dataFolder holds "state/window-layout.json".
    MainWindow(CoreClient& core, const QString& collectionName, const QString& dataFolder,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    void showToast(const QString& text, int msec);
    // Brings the window forward (shown normally when minimized, raised, activated) and opens one
    // of the program's own files; true when it was opened. Files handed over by a later launch
    // or by the system come here.
    bool openFile(const QString& path);
    // What opens the program's own file packages; without one a file is not opened and the
    // toast says so.
    void setFileOpener(std::function<bool(const QString&)> opener);
    void setCollectionName(const QString& name);
    // "Streaming" or "Compact".
    void applyLayout(const QString& name);
    // Lays every registered panel out in "Compact" (true) or "Streaming" (false).
    void arrangeBuiltInLayout(bool compact);
    QString currentLayout() const { return currentLayout_; }

    HeaderBar* headerBar() const { return headerBar_; }
    DockLayer* docks() const { return docks_; }
    PreviewWidget* mainPreview() const { return mainPreview_; }
    PreviewWidget* verticalPreview() const { return verticalPreview_; }
    CanvasArea* canvasArea() const { return canvasArea_; }
    ScenesPanel* scenesPanel() const { return scenesPanel_; }
    Toast* toast() const { return toast_; }
    StudioStatusBar* studioStatusBar() const { return statusBar_; }
    // The main preview's renderer, started on first use; null without the GPU preview.
    TandraRenderer* renderer() const;
    // Takes the screenshot the request describes (the core's screenshot form) off the GUI
    // thread and tells the user where it went or why it failed.
    void takeScreenshot(const QJsonObject& request);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildDocks();
    bool restoreWindowLayout();
    void saveWindowLayout();

    CoreClient& core_;
    QString collectionName_;
    QString dataFolder_;
    QString currentLayout_;
    HeaderBar* headerBar_ = nullptr;
    DockLayer* docks_ = nullptr;
    PreviewWidget* mainPreview_ = nullptr;
    PreviewWidget* verticalPreview_ = nullptr;
    CanvasArea* canvasArea_ = nullptr;
    ScenesPanel* scenesPanel_ = nullptr;
    Toast* toast_ = nullptr;
    StudioStatusBar* statusBar_ = nullptr;
    std::function<bool(const QString&)> fileOpener_;
};

}  // namespace tandra
