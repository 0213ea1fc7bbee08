#include "selftest/hooks/preview/offcanvas_layer_hook.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/shown_picture.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "window/main_window.h"

namespace tandra::selftest {

namespace {

constexpr int kOffcanvasAtMs = 1200;
constexpr int kOffcanvasDragMoves = 12;
constexpr int kOffcanvasSettleMs = 2000;
constexpr int kOffcanvasFailed = 8;
constexpr int kOffcanvasNoPreview = 4;
constexpr int kStandInWidth = 2560;
constexpr int kStandInHeight = 1080;

QString compactJson(const QJsonObject& object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The process's own scratch folder, gone when the program ends.
QString offcanvasScratch() {
    static QTemporaryDir folder;
    return folder.path();
}

QJsonObject pictureValues(const QString& file) {
    return {{"file", QJsonObject{{"t", "path"}, {"v", file}}}};
}

QJsonObject resetCommand(const QString& id, const QJsonObject& transform) {
    return {{"cmd", "set_transform"}, {"item", id}, {"transform", transform}};
}

QJsonObject visibleCommand(const QString& id, bool visible) {
    return {{"cmd", "set_item_visible"}, {"item", id}, {"visible", visible}};
}

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QString colourName(QRgb pixel) {
    return QColor(pixel).name();
}

class OffcanvasRun {
  public:
    OffcanvasRun(QWidget* window, MainWindow* main, CoreClient& client, PreviewWidget* preview, double height,
                 double aspect)
        : window_(window), main_(main), client_(client), preview_(preview), h_(height), a_(aspect) {}

    void firstPhase(const QString& name) {
        if (main_ == nullptr || !main_->selectLayerNamed(name)) {
            qInfo().noquote() << "offcanvas: FAIL" << name + QStringLiteral(": not found");
            allPass_ = false;
            return;
        }
        QCoreApplication::processEvents();
        const StateReaders& state = client_.readers();
        QString id;
        for (const QJsonValue& value : state.mainItems(state.editScene())) {
            const QJsonObject item = value.toObject();
            if (state.displayName(item.value("content").toObject().value("source").toString()) == name) {
                id = item.value("id").toString();
            }
        }
        const QJsonObject start = itemTransform(client_, id);
        qInfo().noquote() << "offcanvas:" << name << "starts" << compactJson(start);
        measureCanvas();

        QDoubleSpinBox* across = nullptr;
        QDoubleSpinBox* down = nullptr;
        QDoubleSpinBox* width = nullptr;
        if (auto* inspector = window_->findChild<InspectorPanel*>()) {
            for (QDoubleSpinBox* box : inspector->findChildren<QDoubleSpinBox*>()) {
                const QString shown = box->accessibleName();
                if (shown == QLatin1String("Position across")) {
                    across = box;
                } else if (shown == QLatin1String("Position down")) {
                    down = box;
                } else if (shown == QLatin1String("Width")) {
                    width = box;
                }
            }
        }
        if (across == nullptr || down == nullptr || width == nullptr) {
            qInfo().noquote() << "offcanvas: FAIL" << name + QStringLiteral(": Inspector fields not found");
            allPass_ = false;
            return;
        }
        across->setValue(-400);
        QCoreApplication::processEvents();
        down->setValue(-300);
        QCoreApplication::processEvents();
        width->setValue(3000);
        QCoreApplication::processEvents();
        const QJsonArray pos = itemTransform(client_, id).value("pos").toArray();
        const double x = pos.at(0).toDouble(NAN) * h_;
        const double y = pos.at(1).toDouble(NAN) * h_;
        check(within(x, -400, 0.5) && within(y, -300, 0.5),
              QStringLiteral("%1: Inspector Position -400, -300 -> stored %2, %3 px")
                  .arg(name, number(x), number(y)));
        const QRectF drawn = drawnRect(id);
        check(drawn.width() / s_ > 1921 && within(across->value(), -400, 0.5),
              QStringLiteral("%1: Inspector Width 3000 -> drawn %2 x %3 px, field reads %4")
                  .arg(name, number(drawn.width() / s_), number(drawn.height() / s_), number(width->value())));

        // Check 3: a free move with Control.
        QRectF before = reset(id, start);
        QRectF after = dragged(id, before.center(), before.center() - QPointF(900 * s_, 500 * s_),
                               Qt::ControlModifier);
        check(within(after.left() - before.left(), -900 * s_, 0.5) && within(after.top() - before.top(), -500 * s_, 0.5),
              QStringLiteral("%1: dragged by (-900, -500) px -> moved (%2, %3) px, left edge now %4 px past the canvas")
                  .arg(name, number((after.left() - before.left()) / s_), number((after.top() - before.top()) / s_),
                       number((canvas_.left() - after.left()) / s_)));

        // Checks 4 and 5: the left edge dropped 3 screen px inside the canvas, snapped and not.
        before = reset(id, start);
        const QPointF nudge(canvas_.left() + 3 - before.left(), 0);
        after = dragged(id, before.center(), before.center() + nudge, Qt::NoModifier);
        check(within(after.left(), canvas_.left(), 0.5),
              QStringLiteral("%1: left edge 3 screen px off the canvas edge snaps -> %2 screen px off")
                  .arg(name, number(after.left() - canvas_.left())));
        before = reset(id, start);
        after = dragged(id, before.center(), before.center() + nudge, Qt::ControlModifier);
        check(within(after.left() - canvas_.left(), 3, 0.5),
              QStringLiteral("%1: the same with Ctrl stays put -> %2 screen px off")
                  .arg(name, number(after.left() - canvas_.left())));

        // Check 6: the bottom edge pulled down past the canvas.
        before = reset(id, start);
        QPolygonF corners = outline(id);
        QPointF from = (corners.value(2) + corners.value(3)) / 2;
        after = dragged(id, from, QPointF(from.x(), canvas_.bottom() + 250 * s_), Qt::ControlModifier);
        check(within(after.bottom(), canvas_.bottom() + 250 * s_, 0.5) && within(after.top(), before.top(), 0.5) &&
                  within(after.width(), before.width(), 0.5),
              QStringLiteral("%1: bottom edge dragged to 250 px below the canvas -> bottom %2 px below it, top moved %3 "
                             "px, %4 x %5 px -> %6 x %7 px | %8")
                  .arg(name, number((after.bottom() - canvas_.bottom()) / s_), number((after.top() - before.top()) / s_),
                       number(before.width() / s_), number(before.height() / s_), number(after.width() / s_),
                       number(after.height() / s_), compactJson(itemTransform(client_, id))));

        // Check 7: the top edge pulled up past the canvas.
        before = reset(id, start);
        corners = outline(id);
        from = (corners.value(0) + corners.value(1)) / 2;
        after = dragged(id, from, QPointF(from.x(), canvas_.top() - 150 * s_), Qt::NoModifier);
        check(within(after.top(), canvas_.top() - 150 * s_, 0.5) && within(after.bottom(), before.bottom(), 0.5),
              QStringLiteral("%1: top edge dragged to 150 px above the canvas -> top %2 px above it, bottom moved %3 px")
                  .arg(name, number((canvas_.top() - after.top()) / s_), number((after.bottom() - before.bottom()) / s_)));

        // Check 8: the bottom-right corner pulled out with Control.
        before = reset(id, start);
        corners = outline(id);
        after = dragged(id, corners.value(2), canvas_.bottomRight() + QPointF(300 * s_, 300 * s_), Qt::ControlModifier);
        const bool shape = after.height() > 0 && before.height() > 0 &&
                           within(after.width() / after.height(), before.width() / before.height(), 0.001);
        check(after.right() > canvas_.right() + 1 && within(after.left(), before.left(), 0.5) &&
                  within(after.top(), before.top(), 0.5) && shape,
              QStringLiteral("%1: corner dragged out past the canvas -> %2 x %3 px, right edge %4 px past it, same shape")
                  .arg(name, number(after.width() / s_), number(after.height() / s_),
                       number((after.right() - canvas_.right()) / s_)));
        reset(id, start);
    }

    void secondPhase(const QString& overlayValue) {
        const auto [overlay, given] = offcanvasOverlay(overlayValue);
        const QString folder = given.isEmpty() ? offcanvasScratch() + QStringLiteral("/shots") : given;
        QDir().mkpath(folder);
        QImage picture(kStandInWidth, kStandInHeight, QImage::Format_RGB32);
        for (int y = 0; y < kStandInHeight; ++y) {
            for (int x = 0; x < kStandInWidth; ++x) {
                picture.setPixel(x, y, standInPixel(x, y));
            }
        }
        const QString standIn = folder + QStringLiteral("/standin.png");
        picture.save(standIn);

        const StateReaders& state = client_.readers();
        for (const QJsonValue& value : state.mainItems(state.editScene())) {
            client_.transact(QStringLiteral("Hide"),
                             QJsonArray{visibleCommand(value.toObject().value("id").toString(), false)});
        }
        const QJsonObject whole{{"pos", QJsonArray{a_ * 0.5, 0.5}},
                                {"anchor", QJsonArray{0.5, 0.5}},
                                {"scale", QJsonArray{1, 1}},
                                {"rotation", 0},
                                {"bounds", QJsonObject{{"kind", "fit"},
                                                       {"size", QJsonArray{a_, 1}},
                                                       {"align", QJsonArray{0.5, 0.5}},
                                                       {"crop_to_bounds", false}}}};
        const QString id = addPlacedLayer(client_, QStringLiteral("Add image"), QStringLiteral("tandra.image"),
                                             QStringLiteral("Stand-in"), pictureValues(standIn), whole);
        if (!overlay.isEmpty()) {
            QJsonObject stretched = whole;
            QJsonObject bounds = stretched.value("bounds").toObject();
            bounds.insert("kind", "stretch");
            stretched.insert("bounds", bounds);
            frame_ = addPlacedLayer(client_, QStringLiteral("Add image"), QStringLiteral("tandra.image"),
                                       QStringLiteral("Frame"), pictureValues(overlay), stretched);
        }
        measureCanvas();
        if (main_ != nullptr) {
            main_->selectLayerNamed(QStringLiteral("Stand-in"));
        }
        QCoreApplication::processEvents();

        const QImage first = shoot(folder, QStringLiteral("before"));
        const QRgb before40 = canvasPixel(first, 960, 40);
        const QRgb before1040 = canvasPixel(first, 960, 1040);
        QPolygonF corners = outline(id);
        QPointF from = (corners.value(0) + corners.value(1)) / 2;
        dragInPreview(preview_, from, QPointF(from.x(), canvas_.top() - 40 * s_), Qt::NoModifier);
        corners = outline(id);
        from = (corners.value(2) + corners.value(3)) / 2;
        dragInPreview(preview_, from, QPointF(from.x(), canvas_.bottom() + 40 * s_), Qt::NoModifier);
        const QImage second = shoot(folder, QStringLiteral("after"));
        const QRgb after40 = canvasPixel(second, 960, 40);
        const QRgb after1040 = canvasPixel(second, 960, 1040);
        check(qGreen(before40) <= 150 && qGreen(before1040) <= 150 && qGreen(after40) > 150 && qGreen(after1040) > 150,
              QStringLiteral("rendered: canvas row 40 / 1040 before %1 / %2, after the edges were dragged past the "
                             "canvas %3 / %4 | %5")
                  .arg(colourName(before40), colourName(before1040), colourName(after40), colourName(after1040),
                       compactJson(itemTransform(client_, id))));

        reset(id, whole);
        corners = outline(id);
        dragInPreview(preview_, corners.value(2), corners.value(2) + QPointF(300 * s_, 300 * s_), Qt::NoModifier);
        dragInPreview(preview_, drawnRect(id).center(), canvas_.center(), Qt::NoModifier);
        shoot(folder, QStringLiteral("corner"));
    }

    int finish() const {
        qInfo().noquote() << "offcanvas:" << (allPass_ ? "ALL OK" : "FAILED");
        return allPass_ ? 0 : kOffcanvasFailed;
    }

  private:
    static QString number(double value) { return offcanvasNumber(value); }

    void check(bool passed, const QString& text) {
        qInfo().noquote() << offcanvasCheckLine(passed, text);
        allPass_ = allPass_ && passed;
    }

    void measureCanvas() {
        canvas_ = preview_->canvasTransform().mapRect(QRectF(0, 0, a_, 1));
        s_ = canvas_.height() / h_;
    }

    QPolygonF outline(const QString& id) const { return layerOutlineOnPreview(*preview_, client_, id); }
    QRectF drawnRect(const QString& id) const { return outline(id).boundingRect(); }

    QRectF reset(const QString& id, const QJsonObject& transform) {
        client_.transact(QStringLiteral("Reset"), QJsonArray{resetCommand(id, transform)});
        QCoreApplication::processEvents();
        return drawnRect(id);
    }

    QRectF dragged(const QString& id, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
        dragInPreview(preview_, from, to, modifiers);
        return drawnRect(id);
    }

    // The point (x, y) of the canvas in canvas px, on the bare picture.
    QRgb canvasPixel(const QImage& picture, double x, double y) const {
        const QPointF at = canvas_.topLeft() + QPointF(x, y) * s_;
        const QPoint pixel(static_cast<int>(std::round(at.x() * picture.devicePixelRatio())),
                           static_cast<int>(std::round(at.y() * picture.devicePixelRatio())));
        return picture.valid(pixel) ? picture.pixel(pixel) : qRgb(0, 0, 0);
    }

    QImage shoot(const QString& folder, const QString& name) {
        settle(kOffcanvasSettleMs);
        if (!frame_.isEmpty()) {
            shownPicture(preview_).save(folder + QLatin1Char('/') + name + QStringLiteral("-with-frame.png"));
            client_.transact(QStringLiteral("Hide frame"), QJsonArray{visibleCommand(frame_, false)});
            settle(kOffcanvasSettleMs);
        }
        const QImage bare = shownPicture(preview_);
        bare.save(folder + QLatin1Char('/') + name + QStringLiteral("-bare.png"));
        if (!frame_.isEmpty()) {
            client_.transact(QStringLiteral("Show frame"), QJsonArray{visibleCommand(frame_, true)});
        }
        return bare;
    }

    QWidget* window_;
    MainWindow* main_;
    CoreClient& client_;
    PreviewWidget* preview_;
    double h_;
    double a_;
    QRectF canvas_;
    double s_ = 1;
    QString frame_;
    bool allPass_ = true;
};

void sendOffcanvasMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
                        Qt::MouseButtons held, Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(widget, &event);
}

int runOffcanvas(QWidget* window, MainWindow* main, CoreClient& client, double height, double aspect,
                 const QString& overlay) {
    auto* preview = window->findChild<PreviewWidget*>();
    if (preview == nullptr) {
        return kOffcanvasNoPreview;
    }
    QObject::connect(&client, &CoreClient::commitRejected, QCoreApplication::instance(), [](const QString& message) {
        qWarning().noquote() << "offcanvas: refused:" << message;
    });
    OffcanvasRun run(window, main, client, preview, height, aspect);
    for (const QString& name : {QStringLiteral("Game"), QStringLiteral("Plain")}) {
        run.firstPhase(name);
    }
    run.secondPhase(overlay);
    return run.finish();
}

}  // namespace

QString offcanvasCheckLine(bool passed, const QString& text) {
    return QStringLiteral("offcanvas: ") + (passed ? QStringLiteral("ok   ") : QStringLiteral("FAIL ")) + text;
}

QString offcanvasNumber(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

std::pair<QString, QString> offcanvasOverlay(const QString& value) {
    const QStringList parts = value.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() != 2) {
        return {};
    }
    return {parts.at(0), parts.at(1)};
}

QRgb standInPixel(int x, int y) {
    return qRgba(40 + x * 180 / kStandInWidth, 200, 60 + y * 150 / kStandInHeight, 255);
}

void dragInPreview(QWidget* preview, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
    sendOffcanvasMouse(preview, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int i = 1; i <= kOffcanvasDragMoves; ++i) {
        const QPointF at = i == kOffcanvasDragMoves ? to : from + (to - from) * i / kOffcanvasDragMoves;
        sendOffcanvasMouse(preview, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    sendOffcanvasMouse(preview, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::processEvents();
}

HookRow offcanvasLayerHook() {
    HookRow row;
    row.name = QStringLiteral("--offcanvas-layer");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, kOffcanvasNoPreview, kOffcanvasFailed};
    row.arm = [](HookFrame& frame, const QString&) {
        QWidget* window = frame.window;
        MainWindow* main = frame.main;
        CoreClient* client = frame.client;
        const QJsonArray resolution = client->readers().mainCanvas().value("resolution").toArray();
        const double height = resolution.at(1).toDouble() > 0 ? resolution.at(1).toDouble() : 1080;
        const double width = resolution.at(0).toDouble() > 0 ? resolution.at(0).toDouble() : 1920;
        const double aspect = width / height;
        QImage plain(1280, 720, QImage::Format_RGB32);
        plain.fill(QColor(60, 143, 212));
        const QString plainFile = offcanvasScratch() + QStringLiteral("/plain.png");
        plain.save(plainFile);
        addPlacedLayer(*client, QStringLiteral("Add game"), QStringLiteral("tandra.game_capture"),
                          QStringLiteral("Game"), {{"size_hint", sizeHintValue(1, 64.0 / 27.0, 1)}}, {});
        addPlacedLayer(*client, QStringLiteral("Add image"), QStringLiteral("tandra.image"),
                          QStringLiteral("Plain"), pictureValues(plainFile), {});
        const int at = frame.arguments.indexOf(QStringLiteral("--offcanvas-overlay"));
        const QString overlay = at >= 0 && at + 1 < frame.arguments.size() ? frame.arguments.at(at + 1) : QString();
        window->show();
        QTimer::singleShot(kOffcanvasAtMs, window, [window, main, client, height, aspect, overlay] {
            endRun(runOffcanvas(window, main, *client, height, aspect, overlay));
        });
    };
    return row;
}

}  // namespace tandra::selftest
