#pragma once
// The editing view of one canvas. Until the renderer's C interface lets the core present into
// a native window here, the widget draws the shown scene itself from the snapshot.

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QStringList>
#include <QWidget>

#include "preview/scene_geometry.h"

namespace tandra {

class CoreClient;

class PreviewWidget : public QWidget {
    Q_OBJECT

  public:
    PreviewWidget(CoreClient& core, QWidget* parent = nullptr, bool vertical = false);
    ~PreviewWidget() override;

    // The scene shown: the vertical program on the vertical canvas, else the edited main scene.
    QString editedScene() const;
    QRectF canvasRect() const;
    QTransform canvasTransform() const;
    QString topItemAt(const QPointF& pos) const;
    QString selectedItem() const { return selectedItem_; }
    void setSelectedItem(const QString& itemId);
    bool isPictureItem(const QJsonObject& item) const;
    QSize minimumSizeHint() const override;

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
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void drawScene(QPainter& painter, const QString& sceneId, int depth, QSizeF size);
    void drawItem(QPainter& painter, const QJsonObject& item, int depth, QSizeF size);
    void drawLabelCard(QPainter& painter, const QRectF& rect, const QString& label, double ref);
    void upkeepSelection();

    CoreClient& core_;
    bool vertical_;
    SceneGeometry geometry_;
    QString selectedItem_;
    QStringList selectedPath_;
};

}  // namespace tandra
