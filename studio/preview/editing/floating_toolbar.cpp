// The small toolbar that floats over the one selected layer placed freely: its corner shapes and
// a quarter turn, just above the layer (below it when there is no room above).

#include <QHBoxLayout>
#include <QJsonArray>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "theme/theme_manager.h"

namespace tandra {

void PreviewWidget::placeToolbar() {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    const bool shown = selectedLayer(editedScene(), &item, &size, &toWidget) &&
                       selectedHere().isEmpty() && !item.value("locked").toBool(false) &&
                       isPictureItem(item) &&
                       item.value("placement").toObject().value("kind").toString() != "full_canvas";
    const LayerPlacement p = shown ? geometry_.placementTransform(item, size) : LayerPlacement();
    if (!shown || !p.valid) {
        if (toolbar_) {
            toolbar_->hide();
        }
        return;
    }
    if (!toolbar_) {
        toolbar_ = new QWidget(this);
        toolbar_->setObjectName(QStringLiteral("FloatingToolbar"));
        toolbar_->setAttribute(Qt::WA_StyledBackground);
        auto* row = new QHBoxLayout(toolbar_);
        row->setContentsMargins(6, 4, 6, 4);
        row->setSpacing(2);
        auto* crop = new QToolButton(toolbar_);
        crop->setObjectName(QStringLiteral("CropButton"));
        crop->setIcon(ThemeManager::instance().icon(QStringLiteral("crop")));
        crop->setIconSize(QSize(18, 18));
        crop->setAutoRaise(true);
        crop->setCheckable(true);
        crop->setToolTip(tr("Crop: drag the edges in"));
        crop->setFocusPolicy(Qt::NoFocus);
        connect(crop, &QToolButton::toggled, this, &PreviewWidget::setCropMode);
        row->addWidget(crop);
        const struct {
            const char* icon;
            QString tip;
            std::function<void()> action;
        } buttons[] = {
            {"square", tr("Square corners"), [this] { setSelectedShape("square"); }},
            {"square-round-corner", tr("Rounded corners"), [this] { setSelectedShape("rounded"); }},
            {"circle-dashed", tr("Circle"), [this] { setSelectedShape("circle"); }},
            {"pill", tr("Pill"), [this] { setSelectedShape("pill"); }},
            {"rotate-cw", tr("Rotate 90\u00b0"), [this] { rotateSelected(); }},
        };
        for (const auto& b : buttons) {
            auto* button = new QToolButton(toolbar_);
            button->setIcon(ThemeManager::instance().icon(QString::fromLatin1(b.icon)));
            button->setIconSize(QSize(18, 18));
            button->setAutoRaise(true);
            button->setToolTip(b.tip);
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QToolButton::clicked, this, b.action);
            row->addWidget(button);
        }
    }
    if (auto* crop = toolbar_->findChild<QToolButton*>(QStringLiteral("CropButton"))) {
        const QSignalBlocker quiet(crop);
        crop->setChecked(cropMode_);
    }
    toolbar_->adjustSize();
    const QRectF r = (p.transform * toWidget).map(QPolygonF(p.sourceRect)).boundingRect();
    int x = static_cast<int>(std::lround(r.center().x() - toolbar_->width() / 2.0));
    int y = static_cast<int>(std::lround(r.top() - toolbar_->height() - 12));
    if (y < 4) {
        y = static_cast<int>(std::lround(r.bottom() + 12));
    }
    x = std::max(std::min(x, width() - toolbar_->width() - 4), 4);
    toolbar_->move(x, y);
    toolbar_->show();
    toolbar_->raise();
}

void PreviewWidget::setSelectedShape(const QString& shape) {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget)) {
        return;
    }
    QJsonObject look = item.value("look").toObject();
    if (shape == "square") {
        look.insert("shape", "rounded");
        look.insert("radius", 0);
    } else if (shape == "rounded") {
        look.insert("shape", "rounded");
        if (look.value("radius").toDouble(0) <= 0) {
            // 8 % of the layer's shorter side in canvas pixels, at least 8.
            const LayerPlacement p = geometry_.placementTransform(item, size);
            const QRectF onCanvas = p.transform.mapRect(p.sourceRect);
            const double px = geometry_.referenceHeight() * size.height();
            const double shorter = std::min(onCanvas.width(), onCanvas.height()) * px;
            look.insert("radius", static_cast<double>(std::lround(std::max(shorter * 0.08, 8.0))));
        }
    } else {
        look.insert("shape", shape);
    }
    core_.transact(
        tr("Shape"),
        QJsonArray{QJsonObject{{"cmd", "set_item_look"}, {"item", selectedItem_}, {"look", look}}});
}

void PreviewWidget::rotateSelected() {
    QJsonObject item;
    QSizeF size;
    QTransform toWidget;
    if (!selectedLayer(editedScene(), &item, &size, &toWidget)) {
        return;
    }
    QJsonObject placement = item.value("placement").toObject();
    QJsonObject transform = placement.value("transform").toObject();
    if (transform.isEmpty()) {
        return;
    }
    const auto centre = [&](const QJsonObject& placed) {
        const LayerPlacement p = geometry_.placementTransform(placed, size);
        return p.transform.map(p.sourceRect.center());
    };
    const QPointF before = centre(item);
    transform.insert("rotation", std::fmod(transform.value("rotation").toDouble(0) + 90, 360));
    placement.insert("transform", transform);
    QJsonObject turned = item;
    turned.insert("placement", placement);
    const QPointF after = centre(turned);
    const QJsonArray pos = transform.value("pos").toArray();
    transform.insert("pos", QJsonArray{pos.at(0).toDouble() + before.x() - after.x(),
                                       pos.at(1).toDouble() + before.y() - after.y()});
    core_.transact(tr("Rotate"), QJsonArray{QJsonObject{{"cmd", "set_transform"},
                                                        {"item", selectedItem_},
                                                        {"transform", transform}}});
}

}  // namespace tandra
