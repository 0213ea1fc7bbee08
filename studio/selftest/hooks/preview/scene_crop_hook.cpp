#include "selftest/hooks/preview/scene_crop_hook.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPolygonF>
#include <QTimer>

#include <cstdlib>
#include <functional>
#include <memory>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/shown_picture.h"
#include "selftest/harness/steps.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {
namespace scene_crop {

constexpr int kFirstStepMs = 2500;
constexpr int kPollMs = 250;
constexpr int kPollLimitMs = 15000;
constexpr int kSettleMs = 1200;
constexpr int kEnoughBlue = 500;
constexpr int kFailed = 8;
constexpr int kCropLeft = 300;
constexpr int kTolerance = 13;
constexpr int kCorner = 4;
constexpr double kDragShare = 0.2;
constexpr int kEditedCanvas = 0;
const QColor kInnerBlue(46, 134, 193);

struct Run {
    QPointer<MainWindow> main;
    CoreClient* client = nullptr;
    QString folder;
    QStringList failures;
    QString card;
    QElapsedTimer stopwatch;
    int blueBefore = 0;
    std::function<void()> poll;  // the waiting step, which arms itself again
};
using State = std::shared_ptr<Run>;

void finish(const State& run) {
    qInfo().noquote() << sceneCropVerdict(run->failures);
    run->poll = nullptr;
    endRun(run->failures.isEmpty() ? 0 : kFailed);
}

void savePictureOf(const State& run, const char* name) {
    if (run->main != nullptr) {
        run->main->grab().save(run->folder + QLatin1Char('/') + QLatin1String(name));
    }
}

PreviewWidget* previewOf(const State& run) {
    return run->main != nullptr ? run->main->mainPreview() : nullptr;
}

int countInnerBlue(const State& run) {
    PreviewWidget* preview = previewOf(run);
    if (preview == nullptr) {
        return 0;
    }
    return countSceneCropBlue(shownPicture(preview));
}

QJsonObject layerRecord(const State& run, const QString& layer) {
    const SceneGeometry geometry(run->client->readers(), kEditedCanvas);
    QJsonObject item;
    geometry.pathTo(run->client->readers().editScene(), layer, nullptr, nullptr, &item);
    return item;
}

QJsonObject layerCrop(const State& run) {
    return layerRecord(run, run->card).value("crop").toObject();
}

int cropEdge(const QJsonObject& crop, const char* edge) {
    return crop.value(QLatin1String(edge)).toInt(0);
}

void sendToPreview(PreviewWidget* preview, QEvent::Type type, QPointF at, Qt::MouseButton button,
                   Qt::MouseButtons held) {
    QMouseEvent event(type, at, preview->mapToGlobal(at), button, held, Qt::AltModifier,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(preview, &event);
}

// Canvas heights of the edited canvas to the preview widget's pixels.
QPointF onPreview(PreviewWidget* preview, QPointF canvasHeights) {
    const QRectF rect = preview->canvasRect();
    return rect.topLeft() + canvasHeights * rect.height();
}

void step4(const State& run) {
    const int now = countInnerBlue(run);
    if (!backAfterUndo(now, run->blueBefore)) {
        run->failures << QStringLiteral("after undo Inner is %1 px, was %2").arg(now).arg(run->blueBefore);
    }
    PreviewWidget* preview = previewOf(run);
    if (preview == nullptr || !run->main->selectLayerNamed(QStringLiteral("Card"))) {
        run->failures << QStringLiteral("no Card layer");
        finish(run);
        return;
    }
    flushEvents();
    // The outline of Card on the preview: its content's corners through the placement, the first
    // the top-left one, where the corner handle sits.
    const SceneGeometry geometry(run->client->readers(), kEditedCanvas);
    const QList<QPointF> corners = layerCorners(geometry, *run->client, run->main->selectedItem());
    QPolygonF outline;
    for (const QPointF& corner : corners) {
        outline << onPreview(preview, corner);
    }
    const QPointF handle = outline.value(0);
    const QPointF vector = (outline.boundingRect().center() - handle) * kDragShare;
    sendToPreview(preview, QEvent::MouseButtonPress, handle, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= kCorner; ++i) {
        sendToPreview(preview, QEvent::MouseMove, handle + vector * (double(i) / kCorner), Qt::NoButton,
                      Qt::LeftButton);
    }
    sendToPreview(preview, QEvent::MouseButtonRelease, handle + vector, Qt::LeftButton, Qt::NoButton);
    {
        const QJsonObject crop = layerCrop(run);
        const QString selected = run->main->selectedItem();
        const QStringList path = preview->activePath();
        qInfo().noquote() << "scene-crop: Alt+drag on Card's corner:"
                          << QString::fromUtf8(QJsonDocument(crop).toJson(QJsonDocument::Compact)) << "layer"
                          << (selected == run->card ? QStringLiteral("Card") : selected) << "path" << path;
        if (cropEdge(crop, "left") < 1 || cropEdge(crop, "top") < 1) {
            run->failures << QStringLiteral("Alt+drag on Card's corner handle didn't crop it");
        }
        if (selected != run->card || !path.isEmpty()) {
            run->failures << QStringLiteral("Alt+drag on Card's handle went into the scene");
        }
    }
    run->client->undo();
    const QJsonArray resolution = run->client->readers().mainCanvas().value("resolution").toArray();
    const double height = resolution.size() > 1 && resolution.at(1).toDouble() > 0 ? resolution.at(1).toDouble() : 1080.0;
    const QRectF rect = preview->canvasRect();
    const double scale = rect.height() / height;
    const QPointF click = rect.topLeft() + QPointF(1400, 300) * scale;
    sendToPreview(preview, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    sendToPreview(preview, QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
    {
        const QJsonObject picked = layerRecord(run, run->main->selectedItem());
        const QString name =
            run->client->readers().displayName(picked.value("content").toObject().value("source").toString());
        const QStringList path = preview->activePath();
        qInfo().noquote() << "scene-crop: Alt+click inside Card picked" << name << "path" << path;
        if (path.size() != 1 || name != QLatin1String("Inner")) {
            run->failures << QStringLiteral("Alt+click inside Card didn't go in to Inner (picked ") + name +
                                 QStringLiteral(")");
        }
        const QJsonObject crop = layerCrop(run);
        if (cropEdge(crop, "left") != 0 || cropEdge(crop, "top") != 0) {
            run->failures << QStringLiteral("Alt+click cropped Card");
        }
    }
    savePictureOf(run, "alt-click.png");
    finish(run);
}

void step3(const State& run) {
    const int after = countInnerBlue(run);
    savePictureOf(run, "cropped.png");
    const double kept = run->blueBefore > 0 ? double(after) / run->blueBefore : 0.0;
    qInfo().noquote() << "scene-crop: Inner" << run->blueBefore << "blue px, cropped" << after << "kept" << kept;
    if (!aboutHalfKept(kept)) {
        run->failures << QStringLiteral("cropping Card's left 300 px kept %1 of Inner's pixels, not about half")
                             .arg(kept, 0, 'g');
    }
    run->client->undo();
    if (cropEdge(layerCrop(run), "left") != 0) {
        run->failures << QStringLiteral("undo left the crop");
    }
    QTimer::singleShot(kSettleMs, run->main, [run] { step4(run); });
}

void step2(const State& run) {
    const int blue = countInnerBlue(run);
    if (blue < kEnoughBlue) {
        if (run->stopwatch.elapsed() <= kPollLimitMs) {
            QTimer::singleShot(kPollMs, run->main, [run] { run->poll(); });
        } else {
            run->failures << QStringLiteral("the preview never drew the nested scene (%1 blue px)").arg(blue);
            finish(run);
        }
        return;
    }
    run->blueBefore = blue;
    const QList<QWidget*> rows = visibleCropRows(run->main);
    const QList<QDoubleSpinBox*> fields =
        rows.isEmpty() ? QList<QDoubleSpinBox*>() : rows.first()->findChildren<QDoubleSpinBox*>();
    if (fields.size() < 2) {
        run->failures << QStringLiteral("Card's Crop left/right row has no fields");
        finish(run);
        return;
    }
    fields.first()->setValue(kCropLeft);
    const int left = cropEdge(layerCrop(run), "left");
    if (left != kCropLeft) {
        run->failures << QStringLiteral("Crop left 300 in the Inspector set %1 on the layer").arg(left);
    }
    QTimer::singleShot(kSettleMs, run->main, [run] { step3(run); });
}

void step1(const State& run) {
    if (run->main == nullptr) {
        endRun(kFailed);
        return;
    }
    const struct {
        const char* name;
        bool crops;
    } layers[] = {{"Card", true}, {"Clip", true}, {"Chat", true}, {"Backdrop", false}, {"Label", false}};
    for (const auto& layer : layers) {
        const QString name = QString::fromUtf8(layer.name);
        if (!run->main->selectLayerNamed(name)) {
            run->failures << QStringLiteral("no layer ") + name;
            continue;
        }
        flushEvents();
        const qsizetype rows = visibleCropRows(run->main).size();
        qInfo().noquote() << "scene-crop:" << name << "shows" << rows << "crop rows";
        if (layer.crops && rows != 2) {
            run->failures << QStringLiteral("%1 shows %2 crop rows, not 2").arg(name).arg(rows);
        } else if (!layer.crops && rows != 0) {
            run->failures << QStringLiteral("%1 shows %2 crop rows, where the renderer ignores crop").arg(name).arg(rows);
        }
    }
    if (!run->main->selectLayerNamed(QStringLiteral("Card"))) {
        run->failures << QStringLiteral("no Card layer");
        finish(run);
        return;
    }
    flushEvents();
    savePictureOf(run, "inspector-card.png");
    run->card = run->main->selectedItem();
    run->stopwatch.start();
    std::weak_ptr<Run> weak = run;
    run->poll = [weak] {
        if (const State held = weak.lock()) {
            step2(held);
        }
    };
    step2(run);
}

void addSource(CoreClient& client, const char* type, const char* name, const char* label) {
    client.transact(QString::fromUtf8(label),
                    newSourceValues(client, QString::fromUtf8(type),
                                    uniqueName(client.readers(), QString::fromUtf8(name)), {}, false, {}));
}

void arm(HookFrame& frame, const QString& folder) {
    QDir().mkpath(folder);
    CoreClient& client = *frame.client;
    addSource(client, "tandra.media", "Clip", "Add media");
    addSource(client, "tandra.chat", "Chat", "Add chat");
    auto run = std::make_shared<Run>();
    run->main = frame.main;
    run->client = frame.client;
    run->folder = folder;
    QTimer::singleShot(kFirstStepMs, frame.window, [run] { step1(run); });
}

}  // namespace scene_crop
}  // namespace

int countSceneCropBlue(const QImage& picture) {
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (std::abs(qRed(line[x]) - scene_crop::kInnerBlue.red()) <= scene_crop::kTolerance &&
                std::abs(qGreen(line[x]) - scene_crop::kInnerBlue.green()) <= scene_crop::kTolerance &&
                std::abs(qBlue(line[x]) - scene_crop::kInnerBlue.blue()) <= scene_crop::kTolerance) {
                ++count;
            }
        }
    }
    return count;
}

bool aboutHalfKept(double kept) {
    return kept >= 0.35 && kept <= 0.65;
}

bool backAfterUndo(int now, int before) {
    return std::abs(now - before) <= before / 20;
}

QList<QWidget*> visibleCropRows(QWidget* window) {
    QList<QWidget*> rows;
    auto* inspector = window != nullptr ? window->findChild<InspectorPanel*>() : nullptr;
    if (inspector == nullptr) {
        return rows;
    }
    for (QWidget* widget : inspector->findChildren<QWidget*>(QStringLiteral("CropFields"))) {
        if (widget->isVisibleTo(inspector)) {
            rows << widget;
        }
    }
    return rows;
}

QString sceneCropVerdict(const QStringList& failures) {
    return failures.isEmpty() ? QStringLiteral("scene-crop: ok")
                              : QStringLiteral("scene-crop: FAIL ") + failures.join(QStringLiteral("; "));
}

HookRow sceneCropHook() {
    HookRow row;
    row.name = QStringLiteral("--scene-crop-check");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.needsValue = true;
    row.exitCodes = {0, scene_crop::kFailed};
    row.arm = [](HookFrame& frame, const QString& folder) { scene_crop::arm(frame, folder); };
    return row;
}

}  // namespace tandra::selftest
