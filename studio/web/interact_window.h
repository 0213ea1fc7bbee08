#pragma once
// The Interact window: a browser source's page worked with the mouse and keyboard in a window of
// its own. It reaches the page only through the handlers the main window installs, keeps the page
// running while it is open and releases it when it closes; one window a source.

#include <QDialog>
#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

namespace tandra {

class WebInteractWindow;

namespace webinteract {

struct Handlers {
    // Keep the page running for interaction (on) or release it; true when the core accepted.
    std::function<bool(const QString& sourceId, bool on)> setInteracting;
    std::function<bool(const QString& sourceId, const QJsonObject& message)> sendInput;
    // The page's picture when its frame is newer than `since` (its number written to *frame),
    // premultiplied ARGB at the page's size; a null image otherwise.
    std::function<QImage(const QString& sourceId, quint64 since, quint64* frame)> picture;
    // The page's cursor kind, 0 to 15, or -1 when the page is unknown.
    std::function<int(const QString& sourceId)> cursor;
    std::function<bool(const QString& sourceId, const QString& pageAddress)> clearLogins;
};

void setHandlers(Handlers handlers);
const Handlers& handlers();
// Input and pictures are both there.
bool available();
// Shows (or brings forward) the source's window; nothing for an empty id or without handlers.
void open(const QString& sourceId, const QString& name, QWidget* parent);
WebInteractWindow* findWindow(const QString& sourceId);

Qt::CursorShape cursorShape(int kind);
// The page's picture in the view: its shape kept, centred.
QRectF fitRect(QSizeF view, QSize page);
// The page pixel a view position shows; none outside the picture unless clamped to its edges.
std::optional<QPoint> toPagePoint(QPointF pos, QSizeF view, QSize page, bool clamp);

}  // namespace webinteract

class WebInteractView : public QWidget {
    Q_OBJECT

  public:
    WebInteractView(const QString& sourceId, QWidget* parent);
    ~WebInteractView() override;

    void send(const QJsonObject& message);
    bool hasPicture() const { return !lastPicture_.isNull(); }
    QSize pageSize() const { return pageSize_; }
    QRectF pictureRect() const;
    std::optional<QPoint> mapToPage(QPointF pos, bool clamp) const;

  signals:
    void firstPicture(QSize page);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;

  private:
    void poll();
    void pressAt(QMouseEvent* event, int clicks);
    uint pointerMods(const QMouseEvent* event, Qt::MouseButtons buttons) const;

    QString sourceId_;
    QImage lastPicture_;
    quint64 frameNumber_ = 0;
    QSize pageSize_;
    int cursorKind_ = -1;
    bool interacting_ = false;
    bool pressed_ = false;
    int clickCount_ = 1;
    QTimer* pollTimer_ = nullptr;
};

class WebInteractWindow : public QDialog {
    Q_OBJECT

  public:
    WebInteractWindow(const QString& sourceId, const QString& name, QWidget* parent);
    ~WebInteractWindow() override;

    WebInteractView* view() const { return view_; }
    const QString& sourceId() const { return sourceId_; }

  private:
    void sizeToPage(QSize page);

    QString sourceId_;
    WebInteractView* view_ = nullptr;
    bool sized_ = false;
};

}  // namespace tandra
