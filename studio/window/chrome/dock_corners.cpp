#include "window/chrome/dock_corners.h"

#include <QChildEvent>
#include <QDockWidget>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <array>

#include "theme/theme_manager.h"
#include "window/dock_layer.h"

namespace tandra::dockcorners {
namespace {

const char* const mark = "tandraDockCorners";

// Positions: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
class Corner : public QWidget {
  public:
    Corner(int position, QWidget* parent) : QWidget(parent), position_(position) {
        setObjectName(QStringLiteral("DockCorner"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    int position() const { return position_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeManager& theme = ThemeManager::instance();
        const int r = theme.number(QStringLiteral("radius.panel"));
        const int w = theme.number(QStringLiteral("metric.border"));
        const QRectF outline = QRectF(parentWidget()->rect()).translated(-QPointF(pos()));
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outside;
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(QRectF(rect()));
        outside.addRoundedRect(outline, r, r);
        painter.fillPath(outside, theme.color(QStringLiteral("color.window")));
        if (w > 0) {
            painter.setPen(QPen(QBrush(theme.color(QStringLiteral("color.border"))), w,
                                Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.setBrush(Qt::NoBrush);
            const double half = w / 2.0;
            const double radius = std::max(0.0, r - half);
            painter.drawRoundedRect(outline.adjusted(half, half, -half, -half), radius, radius);
        }
    }

  private:
    int position_ = 0;
};

class Keeper : public QObject {
  public:
    explicit Keeper(QWidget* watched) : QObject(watched), watched_(watched) {
        for (int i = 0; i < 4; ++i) {
            corners_[i] = new Corner(i, watched);
        }
        place();
        watched->installEventFilter(this);
        connect(&ThemeManager::instance(), &ThemeManager::themeChanged, watched, [this] {
            place();
            for (Corner* corner : corners_) {
                corner->update();
            }
        });
    }

    void place() {
        const int r = ThemeManager::instance().number(QStringLiteral("radius.panel"));
        for (Corner* corner : corners_) {
            if (r < 1 || watched_->width() < 2 * r || watched_->height() < 2 * r) {
                corner->hide();
                continue;
            }
            const int p = corner->position();
            const int x = (p == 0 || p == 2) ? 0 : watched_->width() - r;
            const int y = (p == 0 || p == 1) ? 0 : watched_->height() - r;
            corner->setGeometry(x, y, r, r);
            corner->show();
            corner->raise();
        }
    }

  protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != watched_) {
            return false;
        }
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            place();
        } else if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (std::find(corners_.begin(), corners_.end(), child) == corners_.end()) {
                for (Corner* corner : corners_) {
                    corner->raise();
                }
            }
        }
        return false;
    }

  private:
    QWidget* watched_ = nullptr;
    std::array<Corner*, 4> corners_{};
};

// Gives each panel added to the layer later its corners.
class LayerWatch : public QObject {
  public:
    explicit LayerWatch(DockLayer* layer) : QObject(layer) { layer->installEventFilter(this); }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildPolished) {
            if (auto* dock =
                    qobject_cast<QDockWidget*>(static_cast<QChildEvent*>(event)->child())) {
                attach(dock);
            }
        }
        return false;
    }
};

}  // namespace

void attach(QWidget* widget) {
    if (!widget || widget->property(mark).toBool()) {
        return;
    }
    widget->setProperty(mark, true);
    new Keeper(widget);
}

void install(DockLayer* layer) {
    if (!layer || layer->property(mark).toBool()) {
        return;
    }
    layer->setProperty(mark, true);
    new LayerWatch(layer);
    for (QDockWidget* dock : layer->findChildren<QDockWidget*>()) {
        attach(dock);
    }
}

}  // namespace tandra::dockcorners
