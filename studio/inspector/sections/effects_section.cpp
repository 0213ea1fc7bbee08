#include "inspector/sections/effects_section.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "inspector/sections/effect_catalogue.h"
#include "sources/typed_values.h"

namespace tandra {

namespace {

// A tile: the tool button drawn with its preview in place of its placeholder icon.
class Tile : public QToolButton {
  public:
    using QToolButton::QToolButton;
    QIcon preview;
    QImage picture;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        if (!preview.isNull()) {
            option.icon = preview;
        }
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
    }
};

struct Job {
    std::shared_ptr<EffectsSection::Gate> gate;
    ThumbnailRenderer render;
    QString sourceId;
    QList<PreviewRequest> requests;
    qint64 baseKey = 0;
    QHash<int, qint64> shownKeys;
    QSize size;
    double ratio = 1;
    QPointer<EffectsSection> section;

    QImage renderOne(const QJsonObject& request) const {
        const std::lock_guard lock(gate->mutex);
        if (!gate->alive || effectPreviewsStopped() || preview_counters::pointerHeld()) {
            return {};
        }
        preview_counters::noteHeldDuringRender();
        QElapsedTimer timer;
        timer.start();
        QImage picture = render(sourceId, request, size);
        preview_counters::countRender(timer.nsecsElapsed() / 1000);
        return picture;
    }

    QList<PreviewResult> run() const {
        preview_counters::setJobRunning(true);
        QList<PreviewResult> results;
        qint64 plainHash = 0;
        bool rendered = false;
        for (const PreviewRequest& request : requests) {
            if (effectPreviewsStopped() || preview_counters::pointerHeld()) {
                break;
            }
            if (rendered) {
                QThread::msleep(20);
            }
            QImage picture;
            qint64 key = 0;
            if (request.tile == 0) {
                picture = renderOne(request.request);
                rendered = true;
                if (picture.isNull()) {
                    break;
                }
                plainHash = pictureHash(picture);
                key = previewTileKey(plainHash, baseKey, 0);
                if (shownKeys.value(0, 0) == key) {
                    continue;
                }
            } else {
                key = previewTileKey(plainHash, baseKey, request.tile);
                if (shownKeys.value(request.tile, 0) == key) {
                    continue;
                }
                picture = renderOne(request.request);
                rendered = true;
                if (picture.isNull()) {
                    break;
                }
            }
            results.append({request.tile, key, composeTile(picture, size, ratio)});
        }
        preview_counters::setJobRunning(false);
        return results;
    }
};

}  // namespace

EffectsSection::EffectsSection(CoreClient& core, const QString& id, ThumbnailRenderer render,
                               QWidget* parent)
    : QWidget(parent), core_(core), id_(id), render_(std::move(render)),
      gate_(std::make_shared<Gate>()) {
    ensureDragWatch();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(6);
    auto* heading = new QLabel(tr("Effects").toUpper(), this);
    heading->setObjectName(QStringLiteral("SectionLabel"));
    root->addWidget(heading);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    for (int column = 0; column < 3; ++column) {
        grid->setColumnStretch(column, 1);
    }
    QPixmap placeholder(84, 48);
    placeholder.fill(Qt::transparent);
    const QStringList& keys = effectKeys();
    for (int i = 0; i <= keys.size(); ++i) {
        auto* tile = new Tile(this);
        tile->setObjectName(QStringLiteral("EffectTile"));
        tile->setCheckable(true);
        tile->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        tile->setIconSize(QSize(84, 48));
        tile->setIcon(QIcon(placeholder));
        tile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        const QString key = i == 0 ? QString() : keys.at(i - 1);
        if (i == 0) {
            tile->setText(tr("None"));
            tile->setToolTip(tr("No effect"));
        } else {
            tile->setText(effectLabel(key).replace(QLatin1Char('&'), QStringLiteral("&&")));
            tile->setToolTip(tr("Apply %1").arg(effectLabel(key)));
        }
        connect(tile, &QToolButton::clicked, this, [this, key] { applyEffect(key); });
        tiles_.append(tile);
        grid->addWidget(tile, i / 3, i % 3);
    }
    root->addLayout(grid, 0);
    timer_ = new QTimer(this);
    timer_->setInterval(400);
    connect(timer_, &QTimer::timeout, this, &EffectsSection::renderPreviews);
    refresh();
}

EffectsSection::~EffectsSection() {
    const std::lock_guard lock(gate_->mutex);
    gate_->alive = false;
}

QImage EffectsSection::tilePicture(int tile) const {
    const auto* shown = static_cast<const Tile*>(tiles_.value(tile));
    return shown ? shown->picture : QImage();
}

QJsonObject EffectsSection::sourceRecord() const {
    const QJsonObject source = core_.readers().source(id_);
    return source.isEmpty() ? core_.readers().scene(id_) : source;
}

QJsonObject EffectsSection::effectFilter() const {
    for (const QJsonValue& filter : sourceRecord().value("filters").toArray()) {
        if (filter.toObject().value("type_id").toString() == QLatin1String("tandra.filter.effect")) {
            return filter.toObject();
        }
    }
    return {};
}

void EffectsSection::refresh() {
    const QJsonObject filter = effectFilter();
    QString applied;
    if (!filter.isEmpty() && filter.value("enabled").toBool(true)) {
        const QJsonValue v =
            filter.value("props").toObject().value("values").toObject().value("effect")
                .toObject().value("v");
        applied = v.isString() ? v.toString() : QStringLiteral("bw");
    }
    const QStringList& keys = effectKeys();
    for (int i = 0; i < tiles_.size(); ++i) {
        tiles_.at(i)->setChecked(i == 0 ? applied.isEmpty() : applied == keys.at(i - 1));
    }
    updateTileVisibility();
}

void EffectsSection::updateTileVisibility() {
    for (int i = 0; i < tiles_.size(); ++i) {
        QToolButton* tile = tiles_.at(i);
        tile->setVisible(!folded_ || (i > 0 && tile->isChecked()));
    }
}

void EffectsSection::applyEffect(const QString& key) {
    const QJsonObject filter = effectFilter();
    const QString filterId = filter.value("id").toString();
    if (key.isEmpty()) {
        if (!filter.isEmpty()) {
            core_.transact(tr("Remove effect"),
                           QJsonArray{QJsonObject{{"cmd", "remove_filter"}, {"filter", filterId}}});
        }
        refresh();
        return;
    }
    const QJsonObject value = typedEnum(key);
    QJsonArray commands;
    if (filter.isEmpty()) {
        const QString name = tr("Effect");
        commands.append(QJsonObject{{"cmd", "add_filter"},
                                    {"source", id_},
                                    {"id", CoreClient::newId()},
                                    {"type_id", "tandra.filter.effect"},
                                    {"name", name},
                                    {"props", QJsonObject{{"values", QJsonObject{{"effect", value}}}}},
                                    {"enabled", true}});
    } else {
        commands.append(QJsonObject{{"cmd", "set_filter_property"},
                                    {"filter", filterId},
                                    {"key", "effect"},
                                    {"value", value}});
        if (!filter.value("enabled").toBool(true)) {
            commands.append(
                QJsonObject{{"cmd", "set_filter_enabled"}, {"filter", filterId}, {"enabled", true}});
        }
    }
    core_.transact(tr("Effect: %1").arg(effectLabel(key)), commands);
    refresh();
}

void EffectsSection::setFolded(bool folded) {
    if (folded_ == folded) {
        return;
    }
    folded_ = folded;
    updateTileVisibility();
    if (!folded_ && isVisible()) {
        QTimer::singleShot(0, this, &EffectsSection::renderPreviews);
    }
}

void EffectsSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_->start();
    QTimer::singleShot(0, this, &EffectsSection::renderPreviews);
}

void EffectsSection::hideEvent(QHideEvent* event) {
    timer_->stop();
    QWidget::hideEvent(event);
}

void EffectsSection::renderPreviews() {
    if (!render_ || busy_ || effectPreviewsStopped() || tiles_.isEmpty() || previewsPaused() ||
        !isOnScreen(this)) {
        return;
    }
    const double ratio = devicePixelRatioF();
    const QSize size = previewPixelSize(ratio);
    QList<bool> visible;
    for (QToolButton* tile : tiles_) {
        visible.append(!tile->visibleRegion().isEmpty());
    }
    Job job{gate_,
            render_,
            id_,
            previewRequests(effectFilter(), visible),
            previewBaseKey(sourceRecord().value("filters").toArray(), size.width()),
            shownKeys_,
            size,
            ratio,
            this};
    busy_ = true;
    effectPreviewPool()->start([job = std::move(job)] {
        QList<PreviewResult> results = job.run();
        QPointer<EffectsSection> section = job.section;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [section, results = std::move(results)] {
                if (section) {
                    section->applyPreviewResults(results);
                }
            },
            Qt::QueuedConnection);
    });
}

void EffectsSection::applyPreviewResults(const QList<PreviewResult>& results) {
    busy_ = false;
    for (const PreviewResult& result : results) {
        if (result.tile < 0 || result.tile >= tiles_.size()) {
            continue;
        }
        shownKeys_.insert(result.tile, result.key);
        pendingPictures_.insert(result.tile, {result.key, result.picture});
    }
    flushPendingPictures();
}

void EffectsSection::flushPendingPictures() {
    if (pendingPictures_.isEmpty()) {
        return;
    }
    if (previewsPaused()) {
        QTimer::singleShot(250, this, &EffectsSection::flushPendingPictures);
        return;
    }
    int put = 0;
    for (auto it = pendingPictures_.begin(); it != pendingPictures_.end() && put < 4; ++put) {
        auto* tile = static_cast<Tile*>(tiles_.at(it.key()));
        tile->picture = it.value().second;
        tile->preview = QIcon(QPixmap::fromImage(it.value().second));
        tile->update();
        it = pendingPictures_.erase(it);
    }
    if (!pendingPictures_.isEmpty()) {
        QTimer::singleShot(0, this, &EffectsSection::flushPendingPictures);
    }
}

}  // namespace tandra
