#pragma once
// The live picture a plug-in draws in one of its windows: asked for at the widget's size in
// device pixels (at most 2048 each way) 30 times a second while it shows, copied out of the
// preview renderer, and the pointer's presses, drags and releases sent back to the plug-in.
// Hidden, minimised or destroyed, it lets the plug-in's preview go.

#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <functional>

#include "ffi/tandra_core.h"

class QTimer;

namespace tandra {

// Where previews find the renderer that draws plug-in pictures (the main preview's); none
// means no picture, only the backdrop.
void setPluginPreviewRenderer(std::function<TandraRenderer*()> renderer);

// A window at least 900 wide whose schema has a "preview" property (groups searched too) shows
// its first preview in a column beside the settings.
bool wantsPreviewColumn(const QJsonObject& window);

// The size asked for a widget of `logical` size at `ratio`: each side 1 to 2048 device pixels.
QSize pluginPreviewSize(QSize logical, qreal ratio);

class PluginPreview : public QWidget {
  public:
    PluginPreview(const QJsonObject& windowContext, const QString& previewKey,
                  QWidget* parent = nullptr);
    ~PluginPreview() override;

    QSize sizeHint() const override;
    // One frame round: the preview asked for at the present size, the newest frame copied.
    void poll();
    qint64 previewHandle() const { return handle_; }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void sendPointer(QMouseEvent* event, int kind);
    // Lets the plug-in's preview go; the next poll that shows asks again.
    void stop();
    QJsonObject request(const QString& op) const;

    QJsonObject context_;
    QString key_;
    qint64 handle_ = 0;
    QImage picture_;
    QTimer* frameTimer_;
};

}  // namespace tandra
