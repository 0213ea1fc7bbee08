#include "preview/transition_pack_picker.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

constexpr int kFrames = 16;
constexpr QSize kThumb(64, 36);

std::function<TandraRenderer*()>& provider() {
    static std::function<TandraRenderer*()> instance;
    return instance;
}

// A row's pictures by "s:" (scene) or "l:" (layer) and the id; an empty list after a failed
// drawing, which is not tried again.
QHash<QString, QList<QIcon>>& thumbnails() {
    static QHash<QString, QList<QIcon>> cache;
    return cache;
}

// The icon drawn as a square centred in a tile of the list's icon size.
QIcon paddedIcon(const QIcon& icon, QSize tile, int side, double ratio) {
    if (icon.isNull() || tile.isEmpty()) {
        return icon;
    }
    ratio = ratio <= 0 ? 1 : ratio;
    const int s = std::min({tile.width(), tile.height(), side});
    const QRect square((tile.width() - s) / 2, (tile.height() - s) / 2, s, s);
    QIcon padded;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Selected, QIcon::Disabled}) {
        QPixmap pixmap(qRound(tile.width() * ratio), qRound(tile.height() * ratio));
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        icon.paint(&painter, square, Qt::AlignCenter, mode, QIcon::Off);
        painter.end();
        padded.addPixmap(pixmap, mode, QIcon::Off);
    }
    return padded;
}

QIcon iconOf(const QImage& frame, double ratio) {
    QPixmap pixmap = QPixmap::fromImage(frame);
    pixmap.setDevicePixelRatio(ratio);
    return QIcon(pixmap);
}

}  // namespace

void setPackRenderer(std::function<TandraRenderer*()> next) {
    provider() = std::move(next);
}

TandraRenderer* packRenderer() {
    return provider() ? provider()() : nullptr;
}

double packLayerProgress(int i, int n) {
    if (n < 2) {
        return 0;
    }
    return std::clamp(static_cast<double>(i) / (n - 1) * 1.3 - 0.15, 0.0, 1.0);
}

QImage packSamplePicture(QSize size) {
    QImage picture(size, QImage::Format_RGBA8888);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double w = size.width();
    const double h = size.height();
    const QRectF card(0.14 * w, 0.16 * h, 0.72 * w, 0.68 * h);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeManager::instance().color("color.accent"));
    painter.drawRoundedRect(card, 0.1 * h, 0.1 * h);
    QFont font = painter.font();
    font.setPixelSize(std::max(static_cast<int>(0.28 * h), 6));
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(ThemeManager::instance().color("color.accent.text"));
    painter.drawText(card, Qt::AlignCenter, QStringLiteral("Aa"));
    return picture;
}

TransitionPackPicker::TransitionPackPicker(PackPickerMode mode, const QString& currentId,
                                           QWidget* parent)
    : QDialog(parent), mode_(mode) {
    const bool layer = mode_ == PackPickerMode::Layer;
    setWindowTitle(layer ? tr("Show & hide from the pack") : tr("Transition from the pack"));
    resize(420, 560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 14);
    column->setSpacing(10);
    auto* section = new QLabel(tr("PACK"));
    section->setObjectName(QStringLiteral("SectionLabel"));
    column->addWidget(section);
    auto* about =
        new QLabel(tr("The gl-transitions collection, by its contributors (MIT; its "
                      "notices are in About Tandra Studio). Each plays the way it's "
                      "drawn here."));
    about->setObjectName(QStringLiteral("Muted"));
    about->setWordWrap(true);
    column->addWidget(about);
    searchEdit_ = new QLineEdit;
    searchEdit_->setClearButtonEnabled(true);
    column->addWidget(searchEdit_);
    entryList_ = new QListWidget;
    entryList_->setIconSize(kThumb);
    entryList_->setUniformItemSizes(true);
    entryList_->setSpacing(2);
    column->addWidget(entryList_, 1);
    auto* row = new QHBoxLayout;
    countLabel_ = new QLabel;
    countLabel_->setObjectName(QStringLiteral("Muted"));
    row->addWidget(countLabel_, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(layer ? tr("Use for this layer") : tr("Use"));
    row->addWidget(buttons);
    column->addLayout(row);

    const QIcon fallback =
        paddedIcon(ThemeManager::instance().icon(QStringLiteral("blend")), kThumb,
                   style()->pixelMetric(QStyle::PM_SmallIconSize), devicePixelRatioF());
    int listed = 0;
    for (const QJsonValue& value : CoreClient::transitionPack()) {
        const QJsonObject entry = value.toObject();
        if (layer && !entry.value("layers").toBool(false)) {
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
        const QList<QIcon> frames = thumbnails().value(cacheKey(id));
        item->setIcon(frames.isEmpty() ? fallback : (layer ? frames.last() : frames.first()));
        if (id == currentId && !currentId.isEmpty()) {
            entryList_->setCurrentItem(item);
        }
        ++listed;
    }
    searchEdit_->setPlaceholderText(tr("Search %n transitions", nullptr, listed));
    if (!entryList_->currentItem() && listed > 0) {
        entryList_->setCurrentRow(0);
    }
    countLabel_->setText(tr("%n transitions", nullptr, listed));

    connect(searchEdit_, &QLineEdit::textChanged, this, &TransitionPackPicker::filter);
    connect(entryList_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    renderTimer_ = new QTimer(this);
    renderTimer_->setSingleShot(true);
    renderTimer_->setInterval(0);
    connect(renderTimer_, &QTimer::timeout, this, &TransitionPackPicker::renderNext);
    animTimer_ = new QTimer(this);
    animTimer_->setInterval(90);
    connect(animTimer_, &QTimer::timeout, this, &TransitionPackPicker::animate);
    animTimer_->start();
    renderTimer_->start();
    searchEdit_->setFocus(Qt::OtherFocusReason);
    if (entryList_->currentItem()) {
        entryList_->scrollToItem(entryList_->currentItem(), QAbstractItemView::PositionAtCenter);
    }
}

TransitionPackPicker::~TransitionPackPicker() = default;

QString TransitionPackPicker::pick(QWidget* parent, PackPickerMode mode, const QString& currentId) {
    TransitionPackPicker picker(mode, currentId, parent);
    return picker.exec() == QDialog::Accepted ? picker.chosenId() : QString();
}

QString TransitionPackPicker::chosenId() const {
    const QListWidgetItem* item = entryList_->currentItem();
    return item && !item->isHidden() ? item->data(PackIdRole).toString() : QString();
}

void TransitionPackPicker::setSearchText(const QString& text) {
    searchEdit_->setText(text);
}

QString TransitionPackPicker::cacheKey(const QString& id) const {
    return (mode_ == PackPickerMode::Layer ? QStringLiteral("l:") : QStringLiteral("s:")) + id;
}

void TransitionPackPicker::filter(const QString& text) {
    const QStringList words = text.toLower().split(' ', Qt::SkipEmptyParts);
    int shown = 0;
    QListWidgetItem* first = nullptr;
    for (int row = 0; row < entryList_->count(); ++row) {
        QListWidgetItem* item = entryList_->item(row);
        const QString haystack = item->data(PackSearchRole).toString();
        const bool match = std::ranges::all_of(
            words, [&](const QString& word) { return haystack.contains(word); });
        item->setHidden(!match);
        if (match) {
            ++shown;
            first = first ? first : item;
        }
    }
    QListWidgetItem* current = entryList_->currentItem();
    if (!current || current->isHidden()) {
        entryList_->setCurrentItem(first);
    }
    countLabel_->setText(words.isEmpty() ? tr("%n transitions", nullptr, shown)
                                         : tr("%n found", nullptr, shown));
}

void TransitionPackPicker::renderNext() {
    TandraRenderer* renderer = packRenderer();
    if (!renderer) {
        return;
    }
    char* status = core_gpu_status_text(renderer);
    const bool ready = status && *status;
    core_free_string(status);
    if (!ready) {
        // Not started yet: try again shortly, for about a minute (the tick starts it again).
        if (++renderRetries_ <= 120) {
            QTimer::singleShot(500, this, &TransitionPackPicker::renderNext);
        }
        return;
    }
    const double ratio = devicePixelRatioF();
    const int w = qRound(kThumb.width() * ratio);
    const int h = qRound(kThumb.height() * ratio);
    // A shown row without pictures first, then any row without them.
    QListWidgetItem* next = nullptr;
    const QRect viewport = entryList_->viewport()->rect();
    for (int row = 0; row < entryList_->count() && !next; ++row) {
        QListWidgetItem* item = entryList_->item(row);
        if (!thumbnails().contains(cacheKey(item->data(PackIdRole).toString())) &&
            !item->isHidden() && entryList_->visualItemRect(item).intersects(viewport)) {
            next = item;
        }
    }
    for (int row = 0; row < entryList_->count() && !next; ++row) {
        QListWidgetItem* item = entryList_->item(row);
        if (!thumbnails().contains(cacheKey(item->data(PackIdRole).toString()))) {
            next = item;
        }
    }
    if (!next) {
        return;
    }
    const QString id = next->data(PackIdRole).toString();
    const bool layer = mode_ == PackPickerMode::Layer;
    // A scene transition goes from the sample card to the empty backdrop; a layer's arrives.
    const QImage sample = packSamplePicture(QSize(w, h));
    QImage backdrop(w, h, QImage::Format_RGBA8888);
    backdrop.fill(ThemeManager::instance().color("color.preview.backdrop"));
    std::vector<double> progress(kFrames);
    for (int j = 0; j < kFrames; ++j) {
        progress[static_cast<size_t>(j)] =
            layer ? packLayerProgress(j, kFrames) : static_cast<double>(j) / (kFrames - 1);
    }
    const size_t frameBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    std::vector<uint8_t> frames(frameBytes * kFrames, 0);
    const QByteArray request =
        QJsonDocument(QJsonObject{{"id", id}}).toJson(QJsonDocument::Compact);
    QList<QIcon> icons;
    if (core_renderer_transition_frames(
            renderer, request.constData(), layer ? nullptr : sample.constBits(),
            layer ? sample.constBits() : backdrop.constBits(), static_cast<uint32_t>(w),
            static_cast<uint32_t>(h), progress.data(), kFrames, frames.data(),
            frames.size()) == 0) {
        for (int j = 0; j < kFrames; ++j) {
            const QImage frame(frames.data() + frameBytes * static_cast<size_t>(j), w, h, w * 4,
                               QImage::Format_RGBA8888);
            QImage shown(w, h, QImage::Format_RGBA8888_Premultiplied);
            shown.fill(ThemeManager::instance().color("color.preview.backdrop"));
            QPainter painter(&shown);
            painter.drawImage(0, 0, frame);
            painter.end();
            icons << iconOf(shown, ratio);
        }
    }
    thumbnails().insert(cacheKey(id), icons);
    if (!icons.isEmpty()) {
        next->setIcon(layer ? icons.last() : icons.at(icons.size() * 7 / kFrames));
    }
    renderTimer_->start();
}

void TransitionPackPicker::animate() {
    animFrame_ = (animFrame_ + 1) % kFrames;
    const QRect viewport = entryList_->viewport()->rect();
    for (int row = 0; row < entryList_->count(); ++row) {
        QListWidgetItem* item = entryList_->item(row);
        if (item->isHidden() || !entryList_->visualItemRect(item).intersects(viewport)) {
            continue;
        }
        const QList<QIcon> frames = thumbnails().value(cacheKey(item->data(PackIdRole).toString()));
        if (frames.size() == kFrames) {
            item->setIcon(frames.at(animFrame_));
        }
    }
    if (!renderTimer_->isActive()) {
        renderTimer_->start();
    }
}

}  // namespace tandra
