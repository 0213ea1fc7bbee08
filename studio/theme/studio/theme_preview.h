#pragma once
// The right half of Theme Studio: a copy of the studio's controls styled with the draft being
// edited and never with the rest of the program, which nothing can click, type into or focus;
// with the colour-vision overlay and the outline of a check's places over it. Built without the
// strip of further examples, it is what a still picture of a theme is drawn from.

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMenu;
class QScrollArea;
class QSplitter;

namespace tandra {

class ExampleHighlight;
class VisionOverlay;
struct Theme;

class ThemePreview : public QWidget {
  public:
    // `headerText` is the title of the window's header bar at the top of the stage.
    explicit ThemePreview(QWidget* parent = nullptr, bool withExamples = true, const QString& headerText = {});
    ~ThemePreview() override;

    void highlight(const QStringList& names, const QString& line, const QString& advice);
    // Marks the places when the list differs from the one marked.
    void setMarked(const QStringList& names);
    void setVision(int mode);
    QList<QWidget*> widgetsFor(const QString& name) const;
    QRect visibleRect(QWidget* widget) const;
    QStringList targetNames() const;
    QImage stagePicture() const;

    // What is restyled with the draft.
    QWidget* stage() const { return stage_; }
    VisionOverlay* visionOverlay() const { return vision_; }
    ExampleHighlight* exampleHighlight() const { return highlight_; }
    QMenu* sampleMenu() const { return sampleMenu_; }
    // The scroll area of the strip of examples and the pane that holds it; null without it.
    QScrollArea* examplesArea() const { return examplesArea_; }
    QWidget* examplesDock() const { return examplesDock_; }
    QSplitter* docks() const { return docks_; }
    bool fitsExamples() const { return static_cast<bool>(fit_); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* examplesStrip();
    // The window's panels around the docks, or null when it gives none.
    QSplitter* panelColumns();
    QWidget* dock(const QString& title, const QString& objectName, QWidget* content);
    void fitExamples();

    QWidget* stage_ = nullptr;
    QSplitter* docks_ = nullptr;
    VisionOverlay* vision_ = nullptr;
    ExampleHighlight* highlight_ = nullptr;
    QPointer<QMenu> sampleMenu_;
    std::function<void()> fit_;
    QScrollArea* examplesArea_ = nullptr;
    QWidget* examplesDock_ = nullptr;
};

// Makes the studio's own header bar, with sample state and the given title, for the preview's
// stage: the main window, which this library doesn't link, sets it (and clears it as it goes).
// Without one the stage has no header bar.
using HeaderBarMaker = std::function<QWidget*(const QString& headerText)>;
void setPreviewHeaderBarMaker(HeaderBarMaker maker);
// Makes the window's own panel for a place of the preview ("scenes", "layers", "inspector"), bound
// to the running core; set and cleared by the main window like the header bar's. Null, or no
// maker: the preview has no such panel.
using PreviewPanelMaker = std::function<QWidget*(const QString& place)>;
void setPreviewPanelMaker(PreviewPanelMaker maker);

// The Sample dock's content: the standard controls an extension's dock uses.
QWidget* sampleDock();
// The Chat dock's content: the core's sample chat events, painted by the chat's own delegate;
// empty when the core gives none.
QWidget* sampleChat();

// `theme` drawn as the preview at `size` (laid out at 1600 × 1000 and scaled), its header bar
// titled `headerText`; null when the theme can't be styled.
QImage renderThemePreview(const Theme& theme, QSize size, const QString& headerText = {});

}  // namespace tandra
