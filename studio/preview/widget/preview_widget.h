#pragma once
// The editing view of one canvas. The main preview makes the front end's renderer: where the
// platform gives a native window, the renderer presents the canvas straight into a child window
// over the canvas area (watched from a GUI timer); elsewhere (the offscreen platform) the widget
// paints the frames it copies back from the renderer; without a renderer it draws the shown
// scene itself from the snapshot.

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineF>
#include <QPointer>
#include <QPolygonF>
#include <QSet>
#include <QStringList>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "preview/presentation/frame_stats.h"
#include "preview/presentation/presenter_watch.h"
#include "preview/geometry/scene_geometry.h"

class QTimer;
struct TandraRenderer;

namespace tandra {

class CoreClient;
class OverlayWindow;
class PreviewSurface;

// Announces a change of the process-wide "preview hidden" setting.
class PreviewHiddenSignal : public QObject {
    Q_OBJECT

  public:
    static PreviewHiddenSignal* instance();

  signals:
    void changed(bool hidden);
};

// How the canvas picture's pixels lie in the window's device pixels, for a picture laid exactly
// over the presented one.
struct OverlayMapping {
    QTransform toDevice;    // canvas pixels -> window device pixels
    QTransform fromDevice;  // its inverse
    QRectF canvasRect;      // the canvas in device pixels
    QRectF clipRect;
    bool exact = false;  // widget and device pixels agree and the canvas is drawn at its size
    QPoint exactOrigin;
    bool aligned = false;  // canvas pixels fall one to one on device pixels
    QPoint origin;
};

// The placeholder a hidden preview shows instead of the canvas.
void paintPreviewHidden(QPainter* painter, const QRectF& rect);

class PreviewWidget : public QWidget {
    Q_OBJECT

  public:
    PreviewWidget(CoreClient& core, QWidget* parent = nullptr, bool vertical = false);
    ~PreviewWidget() override;

    // The scene shown: the vertical program on the vertical canvas, else the edited main scene.
    QString editedScene() const;
    QRectF canvasRect() const;
    // What a new picture of the renderer repaints: the canvas and its edge marks, in whole
    // pixels. The rest of the widget changes only with the state, the selection or the size.
    QRect pictureArea() const;
    // Where the status line's text lies.
    QRect statusLineRect() const;
    // The shown scene's space (in its heights) -> widget pixels: over the canvas rectangle, or,
    // for a scene fitted onto the vertical canvas, over the part of it the renderer draws into.
    QTransform canvasTransform() const;
    // The "id" of the canvas this preview measures on: the vertical canvas for the vertical
    // preview, else the main one.
    QString canvasId() const;
    // The layers of the shown scene's own layout on that canvas, with no fall-back to another
    // canvas's: a scene without a layout of its own there shows nothing a click can find.
    QJsonArray shownItems() const;
    QString topItemAt(const QPointF& pos) const;
    QString selectedItem() const { return selectedItem_; }
    // While a layer inside a nested scene is selected, the banner's text naming that scene
    // (and how many scenes use it); empty otherwise.
    QString nestedSceneText() const;
    void setSelectedItem(const QString& itemId);
    // Selects the layer reached through `path` (the scene layers a click went through, so the
    // selection follows the instance clicked when a scene is shown twice); the shared layer
    // selection is left as it is.
    void selectWithPath(const QString& itemId, const QStringList& path);
    bool isPictureItem(const QJsonObject& item) const;
    // What a labelled card says under the name of a source whose picture only the renderer
    // has: what it waits for, or the size of the picture it shows now.
    QString liveSourceNote(const QString& sourceId) const;
    // The widget's own picture of an aurora source at `size` (at most 512 x 144 pixels).
    static QImage auroraImage(const QJsonObject& source, QSizeF size);
    QSize minimumSizeHint() const override;

    // Makes the renderer once (the main preview only); safe to call any number of times. The
    // vertical preview makes none: it takes its renderer source's answer afresh on each call.
    void initGpu();
    using RendererSource = std::function<TandraRenderer*()>;
    void setRendererSource(RendererSource source) { rendererSource_ = std::move(source); }
    // The vertical preview borrows `main`'s renderer (starting it) while `main` lives and paints
    // again with each of its frames; once `main` is gone the source answers null.
    void followMainPreview(PreviewWidget* main);
    TandraRenderer* renderer() const { return ownRenderer_; }
    QString gpuStatus() const { return gpuStatus_; }
    // Nobody can see the preview now: hidden, or its window minimized or hidden.
    bool obscured() const { return obscured_; }
    // The last picture painted the compatible way was the studio mode's preview scene.
    bool showingPreviewScene() const { return showingPreviewScene_; }
    // The compatible path's counters since the last summary line.
    const FrameStats& frameStats() const { return frameStats_; }
    // Why the GPU preview was given up; while set, the widget paints the renderer's frames.
    QString gpuFailure() const { return gpuFailure_; }
    bool gpuPresenting() const { return gpuPresenting_; }
    bool isVertical() const { return vertical_; }
    // Pictures the graphics card presented into this preview's window so far; 0 while it draws
    // no presented picture.
    quint64 presentedFrames() const;
    // The picture this preview presents into its window: the main canvas's program, the vertical
    // canvas's, or in studio mode the preview scene; and the one its window is bound for now.
    static constexpr int kProgramTarget = 0;
    static constexpr int kVerticalTarget = 1;
    static constexpr int kStudioPreviewTarget = 2;
    int presentTarget() const;
    int boundTarget() const { return gpuPresenting_ ? static_cast<int>(surfaceId_) : -1; }
    // The vertical preview of a scene without a layout of its own on the shown vertical canvas
    // (it shows the horizontal layers fitted): the badge over the canvas says so and offers a
    // layout, a linked copy of the horizontal one or an empty one.
    bool needsVerticalLayout() const;
    QWidget* fitBadge() const { return fitBadge_; }
    void makeVerticalLayout(bool copy);
    // The corner 0-3 of the selected layer whose radius handle lies within 7 pixels of `pos`;
    // -1 for none, several layers selected, or a layer whose corners cannot be rounded here.
    int radiusHandleAt(const QPointF& pos) const;
    // With two or more layers of the edit space in the shared selection: those ids in
    // selection order (else empty), the ones of them that can move (not locked, a divider or
    // filling the canvas) and the widget rectangle around them.
    QStringList selectedHere() const;
    QStringList movableSelection() const;
    QRectF selectionBounds() const;
    // Over the one selected layer placed freely, a small toolbar of corner shapes and a quarter
    // turn; hidden for none, several, a locked or a full-canvas layer.
    QWidget* floatingToolbar() const { return toolbar_; }
    void placeToolbar();
    // "square", "rounded", "circle" or "pill" for the selected layer's corners.
    void setSelectedShape(const QString& shape);
    // A quarter turn clockwise about the selected layer's centre.
    void rotateSelected();
    // Crop mode: the selected layer shows crop handles, and dragging them crops it. It turns on
    // only for a layer that can be cropped, and ends with a change of selection.
    void setCropMode(bool on);
    bool cropMode() const { return cropMode_; }
    // A picture layer placed freely and not locked, whose edges can be cut.
    bool canCrop(const QJsonObject& item) const;
    // The resize handle of the one selected layer within 8 pixels of `pos`: 0-3 its corners
    // (top-left, top-right, bottom-right, bottom-left), 4-7 its edges' midpoints (top, right,
    // bottom, left); -1 for none.
    int resizeHandleAt(const QPointF& pos) const;
    // In crop mode, the crop handle within 12 pixels: edge bits 1 left, 2 top, 4 right, 8
    // bottom (corners carry two); 0 for none.
    int cropHandleAt(const QPointF& pos) const;
    // "preview/clickThroughLocked" (on unless turned off): clicks pass through locked layers.
    // Read once per process; the setter stores it and the process's answer together.
    static bool clickThroughLocked();
    static void setClickThroughLocked(bool on);
    // Whether a click may pick the layer, as far as its lock goes.
    static bool isPickable(const QJsonObject& item);
    // The layer under `pos`: among the layers beside the selected nested layer first, else the
    // shown scene's topmost; from there down through opened scene layers, and with `alt`
    // through every scene layer, to the deepest layer under it (the scene layers passed through
    // go into `path`, outermost first; at most 16).
    QString pickAt(const QPointF& pos, bool alt, QStringList* path = nullptr) const;
    // The scene layers the layer list shows opened: clicks go to the layers inside them.
    void setExpandedItems(const QSet<QString>& ids);
    QSet<QString> openedGroups() const { return openedGroups_; }
    // From `item` (in a space of `size` drawn by `toWidget`), the deepest layer under `pos`
    // through opened scene layers, or every one with `alwaysDeep`; `path` gains the scene
    // layers entered.
    QString deepestItemAt(const QJsonObject& item, QSizeF size, const QTransform& toWidget,
                          const QPointF& pos, bool alwaysDeep, QStringList& path) const;
    // Whether `pos` lies on the layer's picture: inside its drawn rectangle and its look's
    // shape, and for a scene layer on one of the visible layers inside (16 levels at most).
    bool itemHit(const QJsonObject& item, QSizeF size, const QTransform& toWidget,
                 const QPointF& pos, int depth) const;
    // True unless the layer is clipped to the one below and `pos` misses that visible layer.
    bool clipHit(const QJsonArray& items, int index, QSizeF size, const QTransform& toWidget,
                 const QPointF& pos, int depth) const;
    // The selected layer's scene layers while they still lead through the shown scene; empty
    // for a layer of the shown scene itself.
    QStringList activePath() const;
    // The space of the scene holding the selected layer (the shown scene without a path): its
    // map to widget pixels, its size and its layers.
    QTransform canvasToWidget() const;
    QSizeF editSpaceSize() const;
    QJsonArray editSpaceItems() const;
    // The movable layers of the edit space whose outline meets `rect`, topmost first; none that
    // covers the whole canvas.
    QStringList itemsInRect(const QRectF& rect) const;
    // The corner 0-3 of the group's rectangle within 8 pixels, while two or more movable layers
    // are selected here; -1 otherwise.
    int groupHandleAt(const QPointF& pos) const;
    // Among the layers under `pos`, topmost first, the one below the selected layer (the top
    // one after the lowest); empty unless the selected layer is one of two or more there.
    QString nextItemBelowAt(const QPointF& pos) const;
    // The running gesture: 0 none, 1 move, 2 resize, 3 corner radius, 4 crop, 5 rubber band,
    // 6 move and 7 resize of several layers.
    int dragMode() const { return dragMode_; }
    // The lines the last drag step snapped to, drawn until the next step or the release.
    QList<QLineF> snapGuides() const { return snapGuides_; }
    QRectF rubberBand() const { return rubberBand_; }
    // The grid's step: an eighteenth of the canvas's height.
    double gridStep() const { return canvasRect().height() / 18.0; }
    // The child window the renderer presents into, once made.
    QWidget* surfaceContainer() const { return surfaceContainer_; }
    // False while compatible presentation is forced or the platform has no native windows.
    static bool presentsNatively();
    static void forceCompatiblePresentation();
    // The graphics priority of the performance settings: 0 balanced, 1 stream first, 2 left to
    // the system; any other stored value reads as 0. Start-up hands it to the core once.
    static int gpuPriority();
    static void applyGpuPriority();
    // "performance/hwDecode" (on unless turned off): videos are decoded on the graphics card.
    static bool hardwareDecoding();
    static void applyHardwareDecoding();
    // "web/engine" 1 asks for the WebView2 engine for web pages; anything else leaves the core's.
    static bool useWebView2();
    // Where the web pages' profiles keep their stores: "web-store" in the data folder, empty
    // when the data folder is not known.
    static QString webStoreFolder();
    static void applyWebSettings();
    // Stores the choice (values outside 0..2 as 0) and hands it to the core at once.
    static void setGpuPriority(int priority);
    // "preview/hidden": every preview shows the placeholder instead of the canvas and the
    // renderer stops drawing the main preview; a click on a preview shows them again.
    static bool previewHidden();
    static void setPreviewHidden(bool hidden);
    // Every preview forgets why it gave its window up and decides again, as after a change of
    // the drawing mode.
    static void resetSurfaces();

    // The frame tick: while the shown picture moves by itself (a layer on its way or being shown
    // or hidden, a running timer) the preview redraws at the canvas's frame rate; at rest, and
    // while the user hides the preview, it does not tick at all.
    bool wantsFrames() const;
    // Sets the tick's interval from the canvas's frame rate and starts or stops the tick.
    void updateFrameTimer();
    const QTimer* frameTimer() const { return frameTimer_; }
    int frameInterval() const { return frameIntervalMs_; }

    // Whether the shown scene holds visible layers this widget cannot draw itself; those (and
    // the scene layers leading to them) are drawn as labelled placeholders over the renderer's
    // picture. Asked again after each model change and for each scene and canvas shown.
    bool needsPlaceholders();
    QSet<QString> placeholderItems() const { return placeholderItems_; }
    // "preview/placeholderLabels": placeholders over a picture show their label card; off, only
    // the selected one does. Read once per process; the setter repaints every preview.
    static bool placeholderLabels();
    static void setPlaceholderLabels(bool on);

    // While the GPU picture is presented, the widgets drawn over the preview now (later siblings
    // of the preview or of an ancestor, visible, overlapping it), nearer ancestors' first; the
    // preview watches them and its ancestors from then on.
    QList<QWidget*> coveringWidgets();
    static OverlayMapping overlayMapping(QPointF offset, double ratio, const QRectF& canvas,
                                         QSize pixels);
    // Queues one overlay refresh; any number of calls before it runs cost one.
    void scheduleOverlay();
    // The overlay last made: the preview's own marks and the widgets over it, at the native
    // window's size and place, transparent elsewhere.
    QImage overlayImage() const { return overlayImage_; }
    int overlayRefreshes() const { return overlayRefreshes_; }
    // The window that shows the overlay over the presented picture, once made.
    QWidget* overlayWindow() const;

  signals:
    void activated(bool vertical);
    void selectionChanged(QString itemId);
    void frameRendered();
    void clockFrame();
    void mediaChanged(QString sourceId);
    void liveSizesChanged(QString sourceId);

  public slots:
    void onOtherFrame();

  protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Over a layer: that layer selected, then the screenshot and projector entries (the
    // vertical preview: its canvas's choices); over empty canvas the same without the layer.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

  public:
    // The renderer's frame callback, called on its drawing thread with the widget: it only
    // queues work for the GUI thread, one notice at a time.
    static void frameCallback(void* context);

  private:
    // Called on the renderer's threads: they only queue work for the GUI thread.
    static void mediaCallback(void* context, const char* sourceId);
    static void liveSizeCallback(void* context, const char* sourceId);
    Q_INVOKABLE void onRendererFrame();

    void updateSurface();
    void presentOverlay();
    void watchCovering(QWidget* widget);
    bool overlapsPreview(QObject* watched) const;
    // The editing marks over the canvas picture, in this order: the canvas edge, the frame of
    // the nested scene being edited, the selection with its handles, the nested scene's banner
    // and the empty scene's text. The ordinary paint draws them; while the picture is presented
    // into the window they also go into the overlay (the parts over the window show there).
    void drawMarks(QPainter& painter, const QString& scene);
    void drawCanvasEdge(QPainter& painter);
    void drawNestedFrame(QPainter& painter, const QString& scene);
    void drawSelection(QPainter& painter, const QString& scene);
    // The selected layer of `scene`, the size of the scene that holds it and the map from that
    // scene's units to widget pixels; false when nothing (or a divider) is selected there.
    bool selectedLayer(const QString& scene, QJsonObject* item, QSizeF* size,
                       QTransform* toWidget) const;
    double widgetPixelsPerCanvasPixel() const;
    // A layer of the edit space by id (empty when it has none) and its outline on the widget.
    QJsonObject editedItem(const QString& itemId) const;
    QPolygonF itemPolygon(const QJsonObject& item) const;
    void drawMultiSelection(QPainter& painter, const QStringList& ids);
    void drawNestedBanner(QPainter& painter);
    // Pointer editing: the selection, the drag steps and what they send.
    void setSelection(const QString& itemId, const QStringList& path = {});
    void startItemDrag(const QJsonObject& item, int handle, const QPointF& pos, bool alt);
    void dragMoveTo(const QPointF& pos, Qt::KeyboardModifiers modifiers);
    void dragResizeTo(const QPointF& pos, Qt::KeyboardModifiers modifiers);
    void dragCropTo(const QPointF& pos);
    void dragGroupTo(const QPointF& pos);
    void dragGroupResizeTo(const QPointF& pos);
    void dragRadiusTo(const QPointF& pos);
    // The resize step's start transform scaled by (sx, sy) about the drag's anchor.
    QJsonObject scaledTransform(double sx, double sy) const;
    QJsonObject snapMove(const QJsonObject& transform);
    QJsonObject snapResize(const QJsonObject& transform, double sx, double sy, bool keepAspect,
                           int axisMode);
    // The targets a dragged layer snaps to, in widget pixels, and the edited scene's rectangle.
    void snapTargets(QList<double>* xs, QList<double>* ys, QRectF* guideRect) const;
    // A layer's outline on the widget including an outside border.
    QPolygonF shapePolygon(const QJsonObject& item) const;
    bool keepsAspect(const QJsonObject& item) const;
    bool coversCanvas(const QJsonObject& item) const;
    // Live while the drag lasts, an ordinary commit at its release.
    void commitSingle(bool live);
    void clearChatOverlayDrag();
    // The layer as drawn: where the pointer puts it while it is moved or resized.
    QJsonObject asDragged(const QJsonObject& item) const;
    void commitGroup();
    // The grid, the snap guides and the rubber band during a drag; the crop frame and handles.
    void drawDragMarks(QPainter& painter);
    void drawCropMarks(QPainter& painter, const QJsonObject& item, const QPolygonF& outline,
                       QSizeF size, const QTransform& toWidget);
    void drawEmptyScene(QPainter& painter);
    // Black where the canvas's outer pixels lie beyond its whole pixels (which the window covers).
    void fillCanvasFringe(QPainter& painter);
    QRectF statusRect() const;
    void ensurePresenter(const QString& adapterKey, int target);
    void wantProgram(QSize size);
    void stopGpuPresent(const QString& reason, bool remember, bool hide);
    void watchPresenter();
    void onSurfaceExposed();
    void onSurfaceAboutToHide();
    QRect surfaceRect() const;
    QSize surfacePixelSize() const;
    bool drawRendererFrame(QPainter& painter, const QRectF& canvas);
    void drawStatus(QPainter& painter);
    static QFont statusFont(const QFont& base);
    // The main canvas's frame time, from its rate (60 when it has none).
    double frameIntervalMs() const;

    void frameTick();
    // True at most every 250 ms: the slow overlay refresh is due (and stamped) now.
    bool overlayDue();
    bool markPlaceholders(const QString& sceneId, int depth);
    // The sources this widget draws itself; every other one is a labelled card.
    static bool drawnHere(const QString& typeId);
    // Over a picture: the layers the picture does not show yet, drawn in canvas space.
    void drawPlaceholders(QPainter& painter, const QString& sceneId);

    void drawScene(QPainter& painter, const QString& sceneId, int depth, QSizeF size);
    void drawItem(QPainter& painter, const QJsonObject& item, int depth, QSizeF size);
    void drawLabelCard(QPainter& painter, const QRectF& rect, const QString& label, double ref);
    void drawPicture(QPainter& painter, const QRectF& area, const QJsonObject& item,
                     const QJsonObject& source);
    void drawText(QPainter& painter, const QRectF& area, const QJsonObject& source, double ref);
    void upkeepSelection();
    // Whether a layout of the scene holds the selected layer; from depth 1 on, the scenes its
    // layers show count too, down to depth 8.
    bool sceneHoldsItem(const QString& sceneId, int depth) const;
    void buildFitBadge();
    void placeFitBadge();

    CoreClient& core_;
    bool vertical_;
    SceneGeometry geometry_;
    QString selectedItem_;
    QStringList selectedPath_;
    QSet<QString> openedGroups_;
    QWidget* fitBadge_ = nullptr;
    QWidget* toolbar_ = nullptr;

    // The gesture of the left button, from its press to its release.
    bool cropMode_ = false;
    int dragMode_ = 0;
    int dragHandle_ = -1;
    QPointF dragStartScene_;
    QPointF dragAnchor_;  // the point a resize keeps in place, in the edited scene's units
    QJsonObject dragTransform_;
    // What a resize step scales: the transform at the press, its fitting box turned into a
    // stretching one of its picture's size when the step does not keep the aspect.
    QJsonObject resizeFrom_;
    QJsonObject dragItem_;
    // A chat overlay resized by a handle: its box is what changes (the layer's scale stays).
    // The source, the layer's content and the box at the press, and the box the drag asks for;
    // empty and invalid when the drag resizes no chat overlay.
    QString dragSourceId_;
    QSizeF dragContentSize_;
    QSizeF dragOverlaySize_;
    QSizeF pendingOverlaySize_;
    QString dragCoalesce_;
    QElapsedTimer dragTimer_;
    QJsonObject dragPreview_;
    QJsonArray cropCommit_;
    QPointF pressPos_;
    bool moved_ = false;
    bool pressed_ = false;
    QString pendingClickId_;
    QStringList pendingClickPath_;
    bool pendingClick_ = false;
    QRectF rubberBand_;
    bool rubberAdditive_ = false;
    bool clickAgain_ = false;
    bool drillOnRelease_ = false;
    QPointF lastClickPos_;
    QString lastClickId_;
    QStringList lastClickPath_;
    QJsonObject dragLook_;
    double dragRadius_ = -1;
    QRectF groupStartRect_;
    QHash<QString, QJsonObject> groupStart_;
    QJsonArray groupCommands_;
    bool snapToGrid_ = false;
    QList<QLineF> snapGuides_;

    // The main preview's own renderer; the vertical preview's borrowed one (never freed here).
    TandraRenderer* ownRenderer_ = nullptr;
    RendererSource rendererSource_;
    bool gpuStartAttempted_ = false;
    QString gpuStatus_;
    QString gpuFailure_;
    // The renderer as the live-size provider sees it: emptied under its lock before the
    // renderer goes, so a provider copy held elsewhere never reaches a freed renderer.
    struct SharedRenderer {
        std::mutex lock;
        TandraRenderer* renderer = nullptr;
    };
    std::shared_ptr<SharedRenderer> sizeRenderer_;
    // One frame notice queued at a time, however fast the renderer draws.
    std::atomic<bool> framePosted_{false};

    PreviewSurface* surface_ = nullptr;
    QWidget* surfaceContainer_ = nullptr;
    QTimer* presentWatch_ = nullptr;
    quint32 surfaceId_ = 0;
    QSize boundSize_;
    QString lastAdapterKey_;
    bool surfaceApproved_ = false;
    QString boundAdapterKey_;
    bool gpuPresenting_ = false;
    PresenterWatch watch_;

    QSet<QWidget*> watchedAncestors_;
    QSet<QWidget*> watchedCovering_;
    // 0 none; 2 the preview's own marks; 3 the widgets over it (their paints start no refresh).
    int overlayPass_ = 0;
    bool overlayQueued_ = false;
    int overlayRefreshes_ = 0;
    QImage overlayImage_;
    OverlayWindow* overlayWindow_ = nullptr;

    void updateVisibility();
    QPointer<QWindow> trackedWindow_;
    QMetaObject::Connection trackedVisibility_;
    bool obscured_ = false;

    QTimer* frameTimer_ = nullptr;
    int frameIntervalMs_ = 16;
    double frameIntervalExact_ = 1000.0 / 60.0;
    qint64 lastPaintMs_ = 0;  // the last frame notice, ms since 1970
    qint64 lastOverlayMs_ = 0;

    bool placeholdersStale_ = true;
    bool placeholdersCached_ = true;
    QString placeholdersKey_;
    QSet<QString> placeholderItems_;
    bool placeholdersOnly_ = false;  // a picture lies under this drawing
    // A renderer exists while this widget draws everything: pictures that change each time they
    // are shown would not match what goes on air.
    bool skipVaryingImages_ = false;
    QHash<QString, QImage> labelCards_;

    bool cpuFramesOn_ = false;
    bool showingPreviewScene_ = false;
    FrameStats frameStats_;
    QImage frameImage_;
    QImage lastFrame_;
    // The canvas's edge lines drawn once for the canvas rectangle, colour and scale they were
    // drawn for: a new picture blends the strips of it back over the canvas's border.
    struct CanvasEdge {
        QRectF canvas;
        QRgb colour = 0;
        bool editing = false;
        double ratio = 0;
        bool operator==(const CanvasEdge&) const = default;
    };
    CanvasEdge edgeDrawn_;
    QImage edgeImage_;
};

}  // namespace tandra
