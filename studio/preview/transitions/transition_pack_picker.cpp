#include "preview/transitions/transition_pack_picker.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr QSize kThumbSize(64, 36);
constexpr int kMaxRetries = 120;

std::function<TandraRenderer*()>& provider() {
    static std::function<TandraRenderer*()> installed;
    return installed;
}

// Every thumbnail drawn in this process, by "s:" or "l:" and the id; an empty list marks a
// render that failed and is not tried again.
QHash<QString, QList<QIcon>>& packThumbnails() {
    static QHash<QString, QList<QIcon>> frames;
    return frames;
}

QByteArray compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QIcon iconOf(const QImage& image, qreal dpr) {
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(dpr);
    return QIcon(pixmap);
}

// A card filling the picture with a letter in its middle: the two scenes a scene thumbnail
// passes between.
QImage scenePicture(QSize size, const QColor& back, const QColor& text, const QString& letter) {
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(back);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    QFont font = painter.font();
    font.setPixelSize(std::max(static_cast<int>(0.5 * size.height()), 6));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, letter);
    return picture;
}

}  // namespace

void setPackRenderer(std::function<TandraRenderer*()> source) {
    provider() = std::move(source);
}

TandraRenderer* packRenderer() {
    return provider() ? provider()() : nullptr;
}

QList<QIcon> packThumbnailFrames(const QString& key) {
    return packThumbnails().value(key);
}

double packLayerProgress(int i, int n) {
    if (n < 2) {
        return 0.0;
    }
    return std::clamp(static_cast<double>(i) / (n - 1) * 1.3 - 0.15, 0.0, 1.0);
}

QImage packSamplePicture(QSize size) {
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    const ThemeManager& theme = ThemeManager::instance();
    const double w = size.width();
    const double h = size.height();
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.color("color.accent"));
    const QRectF card(0.14 * w, 0.16 * h, 0.72 * w, 0.68 * h);
    painter.drawRoundedRect(card, 0.1 * h, 0.1 * h);
    QFont font = painter.font();
    font.setPixelSize(std::max(static_cast<int>(0.28 * h), 6));
    font.setWeight(static_cast<QFont::Weight>(600));
    painter.setFont(font);
    painter.setPen(theme.color("color.accent.text"));
    painter.drawText(card, Qt::AlignCenter, QStringLiteral("Aa"));
    return picture;
}

QImage packLeavingPicture(QSize size) {
    const ThemeManager& theme = ThemeManager::instance();
    return scenePicture(size, theme.color("color.surface"), theme.color("color.text"), "A");
}

QImage packArrivingPicture(QSize size) {
    const ThemeManager& theme = ThemeManager::instance();
    return scenePicture(size, theme.color("color.accent"), theme.color("color.window"), "B");
}

namespace {

// Draws n frames of the pack transition between two pictures of one size (either may be null);
// empty when the renderer refuses or fails.
QList<QImage> drawPackFrames(TandraRenderer* renderer, const QString& id, const QImage& from,
                             const QImage& to, QSize size, const std::vector<double>& progress) {
    const int w = size.width();
    const int h = size.height();
    const int n = static_cast<int>(progress.size());
    if (!renderer || w < 1 || h < 1 || n < 1) {
        return {};
    }
    const qsizetype frameBytes = qsizetype(w) * h * 4;
    QByteArray buffer(frameBytes * n, '\0');
    const QImage fromPixels =
        from.isNull() ? QImage() : from.convertToFormat(QImage::Format_RGBA8888);
    const QImage toPixels = to.isNull() ? QImage() : to.convertToFormat(QImage::Format_RGBA8888);
    const QByteArray request = compact(QJsonObject{{"id", id}});
    const int32_t rc = core_renderer_transition_frames(
        renderer, request.constData(), fromPixels.isNull() ? nullptr : fromPixels.constBits(),
        toPixels.isNull() ? nullptr : toPixels.constBits(), static_cast<uint32_t>(w),
        static_cast<uint32_t>(h), progress.data(), static_cast<uint32_t>(n),
        reinterpret_cast<uint8_t*>(buffer.data()), static_cast<uint64_t>(buffer.size()));
    if (rc != 0) {
        return {};
    }
    QList<QImage> frames;
    for (int j = 0; j < n; ++j) {
        const auto* bits = reinterpret_cast<const uchar*>(buffer.constData() + frameBytes * j);
        frames.append(QImage(bits, w, h, w * 4, QImage::Format_RGBA8888).copy());
    }
    return frames;
}

}  // namespace

QList<QImage> renderPackSceneFrames(TandraRenderer* renderer, const QString& id, QSize size,
                                    int frameCount) {
    if (frameCount < 2) {
        return {};
    }
    std::vector<double> progress(static_cast<size_t>(frameCount));
    for (int j = 0; j < frameCount; ++j) {
        progress[static_cast<size_t>(j)] = static_cast<double>(j) / (frameCount - 1);
    }
    return drawPackFrames(renderer, id, packLeavingPicture(size), packArrivingPicture(size), size,
                          progress);
}

QList<QImage> renderPackLayerFrames(const QString& id, const QImage& picture, bool pictureLeaves,
                                    int frameCount) {
    TandraRenderer* renderer = packRenderer();
    if (!renderer || picture.isNull() || frameCount < 2) {
        return {};
    }
    std::vector<double> progress(static_cast<size_t>(frameCount));
    for (int i = 0; i < frameCount; ++i) {
        progress[static_cast<size_t>(i)] = static_cast<double>(i) / (frameCount - 1);
    }
    return drawPackFrames(renderer, id, pictureLeaves ? picture : QImage(),
                          pictureLeaves ? QImage() : picture, picture.size(), progress);
}

QIcon paddedIcon(const QIcon& icon, QSize tile, int side, double dpr) {
    if (icon.isNull() || tile.isEmpty()) {
        return icon;
    }
    if (dpr <= 0) {
        dpr = 1.0;
    }
    const int s = std::min({tile.width(), tile.height(), side});
    const QRect square((tile.width() - s) / 2, (tile.height() - s) / 2, s, s);
    QIcon padded;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Disabled}) {
        QPixmap pixmap(static_cast<int>(std::lround(tile.width() * dpr)),
                       static_cast<int>(std::lround(tile.height() * dpr)));
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        icon.paint(&painter, square, Qt::AlignCenter, mode, QIcon::Off);
        painter.end();
        padded.addPixmap(pixmap, mode, QIcon::Off);
    }
    return padded;
}

TransitionPackPicker::TransitionPackPicker(int mode, const QString& currentId, QWidget* parent)
    : QDialog(parent), pickerMode_(mode) {
    setWindowTitle(mode == PackForLayers ? tr("Show & hide from the pack")
                                         : tr("Transition from the pack"));
    resize(420, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->setSpacing(10);
    auto* section = new QLabel(tr("PACK"));
    section->setObjectName(QStringLiteral("SectionLabel"));
    layout->addWidget(section);
    auto* about = new QLabel(
        tr("The gl-transitions collection, by its contributors (MIT; its notices are in About "
           "Tandra Studio). Each plays the way it's drawn here."));
    about->setObjectName(QStringLiteral("Muted"));
    about->setWordWrap(true);
    layout->addWidget(about);
    searchEdit_ = new QLineEdit;
    searchEdit_->setClearButtonEnabled(true);
    layout->addWidget(searchEdit_);
    entryList_ = new QListWidget;
    entryList_->setIconSize(kThumbSize);
    entryList_->setUniformItemSizes(true);
    entryList_->setSpacing(2);
    layout->addWidget(entryList_, 1);
    auto* row = new QHBoxLayout;
    countLabel_ = new QLabel;
    countLabel_->setObjectName(QStringLiteral("Muted"));
    row->addWidget(countLabel_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)
        ->setText(mode == PackForLayers ? tr("Use for this layer") : tr("Use"));
    row->addWidget(buttons);
    layout->addLayout(row);

    const QIcon fallback =
        paddedIcon(ThemeManager::instance().icon("blend"), kThumbSize,
                   style()->pixelMetric(QStyle::PM_SmallIconSize), devicePixelRatioF());
    for (const QJsonValue& value : CoreClient::transitionPack()) {
        const QJsonObject entry = value.toObject();
        if (mode == PackForLayers && !entry.value("layers").toBool(false)) {
            continue;
        }
        const QString id = entry.value("id").toString();
        const QString name = entry.value("name").toString();
        const QString author = entry.value("author").toString();
        auto* item = new QListWidgetItem(name, entryList_);
        item->setData(PackIdRole, id);
        item->setData(PackSearchRole, (name + ' ' + author + ' ' + id).toLower());
        item->setToolTip(tr("By %1, from gl-transitions (%2, %3 license)")
                             .arg(author, entry.value("original").toString(),
                                  entry.value("license").toString()));
        const QList<QIcon> frames = packThumbnails().value(cacheKey(id));
        item->setIcon(frames.isEmpty() ? fallback
                                       : (mode == PackForLayers ? frames.last() : frames.first()));
        if (id == currentId) {
            entryList_->setCurrentItem(item);
        }
    }
    const int n = entryList_->count();
    searchEdit_->setPlaceholderText(tr("Search %n transitions", nullptr, n));
    if (!entryList_->currentItem() && n > 0) {
        entryList_->setCurrentRow(0);
    }
    countLabel_->setText(tr("%n transitions", nullptr, n));

    renderTimer_ = new QTimer(this);
    renderTimer_->setSingleShot(true);
    renderTimer_->setInterval(0);
    animTimer_ = new QTimer(this);
    animTimer_->setInterval(90);
    connect(searchEdit_, &QLineEdit::textChanged, this, &TransitionPackPicker::filter);
    connect(entryList_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(renderTimer_, &QTimer::timeout, this, &TransitionPackPicker::renderNext);
    connect(animTimer_, &QTimer::timeout, this, &TransitionPackPicker::animate);
    animTimer_->start();
    renderTimer_->start();
    searchEdit_->setFocus(Qt::OtherFocusReason);
    if (QListWidgetItem* current = entryList_->currentItem()) {
        entryList_->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
}

TransitionPackPicker::~TransitionPackPicker() = default;

QString TransitionPackPicker::cacheKey(const QString& id) const {
    return (pickerMode_ == PackForLayers ? QStringLiteral("l:") : QStringLiteral("s:")) + id;
}

qreal TransitionPackPicker::pixelRatio() const {
    return devicePixelRatioF();
}

void TransitionPackPicker::setSearchText(const QString& text) {
    searchEdit_->setText(text);
}

QString TransitionPackPicker::chosenId() const {
    const QListWidgetItem* current = entryList_->currentItem();
    return current && !current->isHidden() ? current->data(PackIdRole).toString() : QString();
}

void TransitionPackPicker::filter(const QString& text) {
    const QStringList words = text.toLower().split(' ', Qt::SkipEmptyParts);
    int shown = 0;
    QListWidgetItem* firstShown = nullptr;
    for (int row = 0; row < entryList_->count(); ++row) {
        QListWidgetItem* item = entryList_->item(row);
        const QString haystack = item->data(PackSearchRole).toString();
        const bool matches = std::ranges::all_of(
            words, [&](const QString& word) { return haystack.contains(word); });
        item->setHidden(!matches);
        if (matches) {
            ++shown;
            if (!firstShown) {
                firstShown = item;
            }
        }
    }
    const QListWidgetItem* current = entryList_->currentItem();
    if (!current || current->isHidden()) {
        entryList_->setCurrentItem(firstShown);
    }
    countLabel_->setText(words.isEmpty() ? tr("%n transitions", nullptr, shown)
                                         : tr("%n found", nullptr, shown));
}

QListWidgetItem* TransitionPackPicker::nextToRender() const {
    const QHash<QString, QList<QIcon>>& cache = packThumbnails();
    const QRect viewport = entryList_->viewport()->rect();
    for (int row = 0; row < entryList_->count(); ++row) {
        QListWidgetItem* item = entryList_->item(row);
        if (!cache.contains(cacheKey(item->data(PackIdRole).toString())) && !item->isHidden() &&
            entryList_->visualItemRect(item).intersects(viewport)) {
            return item;
        }
    }
    for (int row = 0; row < entryList_->count(); ++row) {
        QListWidgetItem* item = entryList_->item(row);
        if (!cache.contains(cacheKey(item->data(PackIdRole).toString()))) {
            return item;
        }
    }
    return nullptr;
}

QList<QIcon> TransitionPackPicker::renderFrames(TandraRenderer* renderer, const QString& id) const {
    const qreal r = pixelRatio();
    const QSize size(static_cast<int>(std::lround(kThumbSize.width() * r)),
                     static_cast<int>(std::lround(kThumbSize.height() * r)));
    std::vector<double> progress(FrameCount);
    QList<QIcon> icons;
    if (pickerMode_ == PackForLayers) {
        for (int j = 0; j < FrameCount; ++j) {
            progress[static_cast<size_t>(j)] = packLayerProgress(j, FrameCount);
        }
        const QColor backdrop = ThemeManager::instance().color("color.preview.backdrop");
        for (const QImage& frame :
             drawPackFrames(renderer, id, QImage(), packSamplePicture(size), size, progress)) {
            QImage shown(size, QImage::Format_RGBA8888_Premultiplied);
            shown.fill(backdrop);
            QPainter painter(&shown);
            painter.drawImage(0, 0, frame);
            painter.end();
            icons.append(iconOf(shown, r));
        }
    } else {
        for (const QImage& frame : renderPackSceneFrames(renderer, id, size, FrameCount)) {
            icons.append(iconOf(frame, r));
        }
    }
    return icons;
}

void TransitionPackPicker::renderNext() {
    TandraRenderer* renderer = packRenderer();
    if (!renderer) {
        return;
    }
    if (takeCoreString(core_gpu_status_text(renderer)).isEmpty()) {
        // The renderer is still starting: look again shortly, for about a minute.
        if (++renderRetries_ <= kMaxRetries) {
            QTimer::singleShot(500, this, &TransitionPackPicker::renderNext);
        }
        return;
    }
    QListWidgetItem* item = nextToRender();
    if (!item) {
        return;
    }
    const QString id = item->data(PackIdRole).toString();
    const QList<QIcon> frames = renderFrames(renderer, id);
    packThumbnails().insert(cacheKey(id), frames);
    if (!frames.isEmpty()) {
        item->setIcon(pickerMode_ == PackForLayers ? frames.last()
                                                   : frames.at(frames.size() * 7 / 16));
    }
    renderTimer_->start();
}

void TransitionPackPicker::animate() {
    animFrame_ = (animFrame_ + 1) % FrameCount;
    const QHash<QString, QList<QIcon>>& cache = packThumbnails();
    const QRect viewport = entryList_->viewport()->rect();
    for (int row = 0; row < entryList_->count(); ++row) {
        QListWidgetItem* item = entryList_->item(row);
        if (item->isHidden() || !entryList_->visualItemRect(item).intersects(viewport)) {
            continue;
        }
        const QList<QIcon> frames = cache.value(cacheKey(item->data(PackIdRole).toString()));
        if (frames.size() == FrameCount) {
            item->setIcon(frames.at(animFrame_));
        }
    }
    if (!renderTimer_->isActive()) {
        renderTimer_->start();  // rows scrolled into view, or a renderer that became ready
    }
}

QString TransitionPackPicker::pick(QWidget* parent, int mode, const QString& currentId) {
    TransitionPackPicker picker(mode, currentId, parent);
    return picker.exec() == QDialog::Accepted ? picker.chosenId() : QString();
}

TransitionPackPicker* TransitionPackPicker::open(QWidget* parent, int mode,
                                                 const QString& currentId) {
    auto* picker = new TransitionPackPicker(mode, currentId, parent);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->show();
    return picker;
}

}  // namespace tandra
