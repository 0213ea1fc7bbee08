#include "preview/transitions/transition_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/core_client.h"
#include "core/core_string.h"
#include "core/transition_labels.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "preview/transitions/transition_dialogs.h"
#include "preview/transitions/transition_pack_picker.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const char* const kBuiltInTypes[] = {"cut",   "fade",      "fade_to_color", "slide",
                                     "swipe", "luma_wipe", "move",          "layer_by_layer"};
const char* const kEffects[] = {
    "zoom_in",    "zoom_out",     "blur",         "spin_blur",        "pixelate",   "swirl",
    "ripple",     "glitch",       "dissolve",     "directional_wipe", "clock_wipe", "iris",
    "barn_doors", "blinds",       "checkerboard", "page_curl",        "cube",       "flip",
    "luma_burn",  "sliding_bars", "color_shift"};

constexpr int kLongestMs = 20000;

QToolButton* textButton(const QString& text, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(tip);
    return button;
}

int durationOf(const QJsonObject& transition) {
    return transition.value("duration_ms").toInt(0);
}

constexpr int kThumbWidth = 64;
constexpr int kThumbHeight = 36;
constexpr int kMaxThumbAttempts = 120;

// Draws every row of the transition list: headers, separators and entries, with room for the
// thumbnails once any row has frames.
class ThumbDelegate : public QStyledItemDelegate {
  public:
    ThumbDelegate(QComboBox* box, TransitionBar* bar)
        : QStyledItemDelegate(box), box_(box), bar_(bar) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QString desc = index.data(Qt::AccessibleDescriptionRole).toString();
        const ThemeManager& theme = ThemeManager::instance();
        if (desc == QLatin1String("separator")) {
            painter->save();
            painter->setPen(theme.color("color.border"));
            const int y = option.rect.center().y();
            painter->drawLine(option.rect.left() + 8, y, option.rect.right() - 8, y);
            painter->restore();
            return;
        }
        if (desc == QLatin1String("header")) {
            painter->save();
            QFont font = option.font;
            font.setPixelSize(10);
            font.setWeight(static_cast<QFont::Weight>(600));
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            painter->setFont(font);
            painter->setPen(theme.color("color.text.tertiary"));
            painter->drawText(option.rect.adjusted(10, 4, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                              index.data(Qt::DisplayRole).toString().toUpper());
            painter->restore();
            return;
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int column = columnWidth(index);
        QStyleOptionViewItem back = option;
        initStyleOption(&back, index);
        back.text.clear();
        back.icon = QIcon();
        back.features &= ~QStyleOptionViewItem::HasDecoration;
        style->drawControl(QStyle::CE_ItemViewItem, &back, painter, widget);

        QStyleOptionViewItem text = option;
        initStyleOption(&text, index);
        text.icon = QIcon();
        text.features &= ~QStyleOptionViewItem::HasDecoration;
        text.backgroundBrush = QBrush();
        const bool selected = option.state & QStyle::State_Selected;
        text.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
        text.palette.setColor(QPalette::Text, selected
                                                  ? option.palette.color(QPalette::HighlightedText)
                                                  : option.palette.color(QPalette::Text));
        text.rect.setLeft(option.rect.left() + column + 16);
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, widget);

        const QIcon icon =
            bar_ ? bar_->thumbIcon(index.row()) : index.data(Qt::DecorationRole).value<QIcon>();
        const bool enabled = index.flags() & Qt::ItemIsEnabled;
        const QIcon::Mode mode =
            !enabled ? QIcon::Disabled : (selected ? QIcon::Selected : QIcon::Normal);
        icon.paint(painter, iconRect(option.rect, index), Qt::AlignCenter, mode, QIcon::Off);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QString desc = index.data(Qt::AccessibleDescriptionRole).toString();
        const QSize inherited = QStyledItemDelegate::sizeHint(option, index);
        if (desc == QLatin1String("separator")) {
            return {0, 9};
        }
        if (desc == QLatin1String("header")) {
            return {inherited.width(), 24};
        }
        const int width =
            columnWidth(index) + option.fontMetrics.horizontalAdvance(index.data().toString()) + 32;
        return {width, rowHeight(index, inherited.height())};
    }

    int iconSize() const {
        const int height = box_->iconSize().height();
        return height > 0 ? height : box_->style()->pixelMetric(QStyle::PM_SmallIconSize);
    }
    bool anyThumb(const QModelIndex& index) const {
        const QAbstractItemModel* model = index.model();
        for (int row = 0; row < model->rowCount(index.parent()); ++row) {
            if (model->index(row, index.column(), index.parent())
                    .data(TransitionBar::ThumbRole)
                    .toBool()) {
                return true;
            }
        }
        return false;
    }
    int columnWidth(const QModelIndex& index) const {
        return anyThumb(index) ? kThumbWidth : iconSize();
    }
    int rowHeight(const QModelIndex& index, int inherited) const {
        return index.data(TransitionBar::ThumbRole).toBool() ? kThumbHeight + 8
                                                             : std::max(inherited, iconSize() + 12);
    }
    QRect iconRect(const QRect& row, const QModelIndex& index) const {
        if (index.data(TransitionBar::ThumbRole).toBool()) {
            return {row.left() + 8, row.top() + (row.height() - kThumbHeight) / 2, kThumbWidth,
                    kThumbHeight};
        }
        const int size = iconSize();
        return {row.left() + (columnWidth(index) - size) / 2 + 8,
                row.top() + (row.height() - size) / 2, size, size};
    }

  private:
    QComboBox* box_;
    TransitionBar* bar_;
};

}  // namespace

TransitionBar::TransitionBar(CoreClient& core, QWidget* parent) : QWidget(parent), core_(core) {
    setObjectName(QStringLiteral("TransitionBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 8);
    row->setSpacing(8);
    studioModeButton_ = textButton(
        tr("Studio mode"),
        tr("Edit a preview scene next to what's on air, then Take it on air with the transition"),
        this);
    hidePreviewButton_ = textButton(tr("Hide preview"),
                                    tr("Stops drawing the preview to save your computer's work. "
                                       "Your stream, recording and virtual camera keep going."),
                                    this);
    hidePreviewButton_->setObjectName(QStringLiteral("HidePreview"));
    // Checked before anything is connected, so nothing is sent.
    hidePreviewButton_->setChecked(PreviewWidget::previewHidden());
    transitionBox_ = new QComboBox(this);
    transitionBox_->setToolTip(
        tr("The transition a scene switch plays (a scene's own transition, "
           "set in the Scenes list, wins for that scene)"));
    transitionBox_->setMinimumContentsLength(14);
    transitionBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    transitionBox_->setMaxVisibleItems(16);
    transitionBox_->view()->setMinimumWidth(260);
    transitionBox_->setItemDelegate(new ThumbDelegate(transitionBox_, this));
    durationBox_ = new QSpinBox(this);
    durationBox_->setRange(0, kLongestMs);
    durationBox_->setSingleStep(50);
    durationBox_->setSuffix(tr(" ms"));
    // A typed value counts once editing ends.
    durationBox_->setKeyboardTracking(false);
    durationBox_->setToolTip(tr("How long the transition takes"));
    reverseButton_ = textButton(tr("Reverse"),
                                tr("Play it backward: it still goes from the scene on air to the "
                                   "next, its motion the other way"),
                                this);
    settingsButton_ = new QToolButton(this);
    settingsButton_->setToolTip(tr("Layer by layer: how the layers take turns"));
    takeButton_ = new QPushButton(tr("Take"), this);
    takeButton_->setObjectName(QStringLiteral("Primary"));
    takeButton_->setToolTip(
        tr("Put the preview on air with its transition; what's on air now becomes the preview"));
    row->addWidget(studioModeButton_);
    row->addWidget(hidePreviewButton_);
    row->addStretch(1);
    row->addWidget(transitionBox_);
    row->addWidget(durationBox_);
    row->addWidget(settingsButton_);
    row->addWidget(reverseButton_);
    row->addWidget(takeButton_);

    connect(studioModeButton_, &QToolButton::toggled, this, [this](bool on) {
        if (!syncing_ && !core_.setStudioMode(on)) {
            refresh();  // the button shows the real state again
        }
    });
    connect(hidePreviewButton_, &QToolButton::toggled, this,
            [](bool hidden) { PreviewWidget::setPreviewHidden(hidden); });
    connect(PreviewHiddenSignal::instance(), &PreviewHiddenSignal::changed, hidePreviewButton_,
            [this](bool hidden) {
                const QSignalBlocker blocker(hidePreviewButton_);
                hidePreviewButton_->setChecked(hidden);
                showPreviewHidden(hidden);
            });
    connect(transitionBox_, &QComboBox::activated, this, &TransitionBar::onTransitionActivated);
    connect(durationBox_, &QSpinBox::valueChanged, this, &TransitionBar::onDurationChanged);
    connect(reverseButton_, &QToolButton::toggled, this, &TransitionBar::onReverseToggled);
    connect(settingsButton_, &QToolButton::clicked, this, &TransitionBar::editSettings);
    connect(takeButton_, &QPushButton::clicked, this, [this] { core_.take(); });
    thumbTimer_ = new QTimer(this);
    thumbTimer_->setSingleShot(true);
    thumbTimer_->setInterval(0);
    animationTimer_ = new QTimer(this);
    animationTimer_->setInterval(90);
    connect(thumbTimer_, &QTimer::timeout, this, &TransitionBar::renderNextThumb);
    connect(animationTimer_, &QTimer::timeout, this, &TransitionBar::advanceAnimation);
    connect(&core_, &CoreClient::changed, this, &TransitionBar::refresh);
    connect(&ThemeManager::instance(), &ThemeManager::themeChanged, this, [this] {
        listStale_ = true;
        refresh();
    });
    refresh();
    animationTimer_->start();
}

QString TransitionBar::transitionKey(const QJsonObject& transition) {
    const QString type = transition.value("type").toString();
    if (type == "effect") {
        return transition.value("effect").toString();
    }
    if (type == "pack") {
        return QStringLiteral("pack:") + transition.value("id").toString();
    }
    return type;
}

void TransitionBar::refresh() {
    syncing_ = true;
    const ThemeManager& theme = ThemeManager::instance();
    const StateReaders& state = core_.readers();
    const QString preview = state.previewScene();
    // The buttons' icons follow the theme; an edit leaves them as they are (a new icon is drawn
    // anew and lays the bar out again).
    const bool newIcons = listStale_;
    if (newIcons) {
        studioModeButton_->setIcon(theme.icon("columns-2"));
        showPreviewHidden(hidePreviewButton_->isChecked());
    }
    studioModeButton_->setChecked(!preview.isEmpty());

    const QJsonObject current = state.defaultTransition();
    const QString type = current.value("type").toString();
    const bool refilled = fillTransitions(current);

    const bool isLayers = type == "layer_by_layer";
    const bool isStinger = type == "stinger";
    durationBox_->setVisible(!isLayers);
    durationBox_->setEnabled(type != "cut" && !isStinger && !isLayers);
    durationBox_->setValue(durationOf(current));
    durationBox_->setToolTip(isStinger ? tr("A stinger lasts as long as its video")
                                       : tr("How long the transition takes"));
    settingsButton_->setVisible(isLayers || isStinger);
    settingsButton_->setToolTip(isStinger
                                    ? tr("Stinger settings: its video, transition point, track "
                                         "matte and sound")
                                    : tr("Layer by layer: how the layers take turns"));
    if (newIcons) {
        settingsButton_->setIcon(theme.icon("sliders-horizontal"));
        reverseButton_->setIcon(theme.icon("arrow-left-right"));
    }
    reverseButton_->setEnabled(transitionReversible(current));
    reverseButton_->setVisible(!isLayers);
    reverseButton_->setChecked(current.value("reverse").toBool(false));
    takeButton_->setVisible(!preview.isEmpty());
    takeButton_->setEnabled(!preview.isEmpty() && preview != state.programScene());
    syncing_ = false;
    // The row is fitted again only when what it holds changed: fitting lays the window out.
    const QList<bool> shown{durationBox_->isVisibleTo(this), settingsButton_->isVisibleTo(this),
                            reverseButton_->isVisibleTo(this), takeButton_->isVisibleTo(this)};
    if (newIcons || refilled || shown != fittedShown_) {
        fittedShown_ = shown;
        fitButtons();
    }
    thumbTimer_->start();  // rows new to the list get their frames too
}

bool TransitionBar::fillTransitions(const QJsonObject& current) {
    const QString key = transitionKey(current);
    const QString name = current.value("name").toString();
    const bool unnamedPack = current.value("type").toString() == "pack" && name.isEmpty();
    const QJsonArray saved = core_.readers().transitions();
    // An edit that leaves the rows as they were (most do) keeps them and only marks the current
    // one.
    const QJsonArray from{unnamedPack ? QJsonValue(current) : QJsonValue(), saved};
    if (!listStale_ && from == listedFrom_ && transitionBox_->count() > 0) {
        // A row with frames starts on the first one again, as a row made anew does.
        for (int row = 0; row < transitionBox_->count(); ++row) {
            if (transitionBox_->itemData(row, ThumbRole).toBool()) {
                const QList<QIcon> frames = thumbCache_.value(itemKey(row));
                if (!frames.isEmpty() &&
                    transitionBox_->itemIcon(row).cacheKey() != frames.first().cacheKey()) {
                    transitionBox_->setItemIcon(row, frames.first());
                }
            }
        }
        selectTransition(current);
        return false;
    }
    listStale_ = false;
    listedFrom_ = from;
    const QIcon blend = ThemeManager::instance().icon("blend");
    transitionBox_->clear();
    auto* model = qobject_cast<QStandardItemModel*>(transitionBox_->model());
    const auto addHeader = [&](const QString& text) {
        transitionBox_->addItem(text);
        const int row = transitionBox_->count() - 1;
        transitionBox_->setItemData(row, QStringLiteral("header"), Qt::AccessibleDescriptionRole);
        if (model) {
            model->item(row)->setFlags(Qt::NoItemFlags);  // a header cannot be chosen
        }
    };
    const auto addEntry = [&](const QJsonObject& transition, const QVariant& keyValue,
                              const QVariant& saved) {
        transitionBox_->addItem(blend, CoreClient::transitionLabel(transition));
        const int row = transitionBox_->count() - 1;
        transitionBox_->setItemData(row, keyValue, KeyRole);
        transitionBox_->setItemData(row, saved, SavedRole);
        const QList<QIcon> frames = thumbCache_.value(itemKey(row));
        if (!frames.isEmpty()) {
            transitionBox_->setItemIcon(row, frames.first());
        }
        transitionBox_->setItemData(row, !frames.isEmpty(), ThumbRole);
    };
    addHeader(tr("Tandra"));
    for (const char* builtIn : kBuiltInTypes) {
        addEntry(QJsonObject{{"type", builtIn}}, QString::fromLatin1(builtIn), QVariant());
    }
    transitionBox_->insertSeparator(transitionBox_->count());
    for (const char* effect : kEffects) {
        addEntry(QJsonObject{{"type", "effect"}, {"effect", effect}}, QString::fromLatin1(effect),
                 QVariant());
    }
    addHeader(tr("Pack"));
    if (unnamedPack) {
        addEntry(current, key, QVariant());
    }
    const auto addChooser = [&](const char* icon, const QString& text, const char* action) {
        transitionBox_->addItem(ThemeManager::instance().icon(icon), text);
        transitionBox_->setItemData(transitionBox_->count() - 1, QString::fromLatin1(action),
                                    ActionRole);
    };
    addChooser("search", tr("Browse the pack…"), "pack");
    transitionBox_->setItemData(transitionBox_->count() - 1,
                                tr("All %n transitions of the pack (gl-transitions), searchable",
                                   nullptr, static_cast<int>(CoreClient::transitionPack().size())),
                                Qt::ToolTipRole);
    if (!saved.isEmpty()) {
        transitionBox_->insertSeparator(transitionBox_->count());
        for (const QJsonValue& value : saved) {
            addEntry(value.toObject(), QVariant(), value.toObject());
        }
    }
    transitionBox_->insertSeparator(transitionBox_->count());
    addChooser("film", tr("Stinger…"), "stinger");
    addChooser("sparkles", tr("Custom shader…"), "shader");
    selectTransition(current);
    return true;
}

void TransitionBar::selectTransition(const QJsonObject& current) {
    const QString key = transitionKey(current);
    const QString name = current.value("name").toString();
    int currentRow = 0;
    for (int row = 0; row < transitionBox_->count(); ++row) {
        const bool matches =
            name.isEmpty()
                ? transitionBox_->itemData(row, KeyRole).toString() == key && !key.isEmpty()
                : transitionBox_->itemData(row, SavedRole).toJsonObject().value("name") ==
                      QJsonValue(name);
        if (matches) {
            currentRow = row;
            break;
        }
    }
    transitionBox_->setCurrentIndex(currentRow);
}

void TransitionBar::onTransitionActivated(int index) {
    if (syncing_ || index < 0) {
        return;
    }
    const QString action = transitionBox_->itemData(index, ActionRole).toString();
    const QJsonObject current = core_.readers().defaultTransition();
    if (action == QLatin1String("pack")) {
        choosePack(current);
        return;
    }
    if (!action.isEmpty()) {
        addFromFile(action == QLatin1String("shader"));
        refresh();  // a chooser entry never stays current
        return;
    }
    const QJsonObject saved = transitionBox_->itemData(index, SavedRole).toJsonObject();
    if (!saved.isEmpty()) {
        core_.setDefaultTransition(saved);  // as it was stored
        return;
    }
    const QString key = transitionBox_->itemData(index, KeyRole).toString();
    if (key.isEmpty() || (key == transitionKey(current) && !current.contains("name"))) {
        return;
    }
    const int duration = durationOf(current) < 1 ? 300 : durationOf(current);
    QJsonObject chosen = CoreClient::transitionInfo(key, duration);
    // The core describes built-in types and pack transitions only; an effect is named by its
    // record, whose settings start from their defaults.
    if (chosen.isEmpty() && std::ranges::find(kEffects, key) != std::end(kEffects)) {
        chosen = QJsonObject{
            {"type", "effect"}, {"effect", key}, {"duration_ms", std::min(duration, kLongestMs)}};
    }
    if (chosen.isEmpty()) {
        return;
    }
    if (current.value("reverse").toBool(false)) {
        chosen.insert("reverse", true);
    }
    core_.setDefaultTransition(chosen);
}

void TransitionBar::setRendererProvider(std::function<TandraRenderer*()> provider) {
    rendererProvider_ = std::move(provider);
    thumbTimer_->start();
}

QString TransitionBar::itemKey(int row) const {
    const QString key = transitionBox_->itemData(row, KeyRole).toString();
    if (!key.isEmpty()) {
        return key;
    }
    const QJsonObject saved = transitionBox_->itemData(row, SavedRole).toJsonObject();
    return saved.isEmpty() ? QString()
                           : QString::fromUtf8(QJsonDocument(saved).toJson(QJsonDocument::Compact));
}

QJsonObject TransitionBar::itemTransition(int row) const {
    const QJsonObject saved = transitionBox_->itemData(row, SavedRole).toJsonObject();
    if (!saved.isEmpty()) {
        return saved;
    }
    const QString key = transitionBox_->itemData(row, KeyRole).toString();
    if (key.isEmpty()) {
        return {};
    }
    return CoreClient::transitionInfo(key, key == QLatin1String("cut") ? 0 : 1000);
}

QIcon TransitionBar::thumbIcon(int row) const {
    const QString key = itemKey(row);
    const QList<QIcon> frames = key.isEmpty() ? QList<QIcon>() : thumbCache_.value(key);
    if (frames.size() == ThumbFrames) {
        return frames.at(animationFrame_);
    }
    return transitionBox_->itemIcon(row);
}

void TransitionBar::renderNextThumb() {
    TandraRenderer* renderer = rendererProvider_ ? rendererProvider_() : nullptr;
    if (!renderer || takeCoreString(core_gpu_status_text(renderer)).isEmpty()) {
        // No renderer ready yet: look again shortly for about a minute, then at the next refresh.
        if (++thumbAttempts_ <= kMaxThumbAttempts) {
            QTimer::singleShot(500, this, &TransitionBar::renderNextThumb);
        }
        return;
    }
    int row = 0;
    QString key;
    QJsonObject transition;
    for (; row < transitionBox_->count(); ++row) {
        key = itemKey(row);
        if (key.isEmpty() || thumbCache_.contains(key)) {
            continue;
        }
        transition = itemTransition(row);
        if (!transition.isEmpty()) {
            break;
        }
    }
    if (row >= transitionBox_->count()) {
        return;  // every row with a transition has its frames
    }
    const qreal r = devicePixelRatioF();
    const QSize size(static_cast<int>(std::lround(kThumbWidth * r)),
                     static_cast<int>(std::lround(kThumbHeight * r)));
    QList<QIcon> frames;
    // The renderer draws pack transitions between two pictures; other kinds keep their icon.
    if (transition.value("type").toString() == QLatin1String("pack")) {
        for (const QImage& frame : renderPackSceneFrames(
                 renderer, transition.value("id").toString(), size, ThumbFrames)) {
            QPixmap pixmap = QPixmap::fromImage(frame);
            pixmap.setDevicePixelRatio(r);
            frames.append(QIcon(pixmap));
        }
    }
    if (!frames.isEmpty()) {
        transitionBox_->setItemIcon(row, frames.at(7));
        transitionBox_->setItemData(row, true, ThumbRole);
    }
    thumbCache_.insert(key, frames);
    thumbTimer_->start();
}

void TransitionBar::advanceAnimation() {
    QAbstractItemView* view = transitionBox_->view();
    if (!view->isVisible()) {
        return;
    }
    animationFrame_ = (animationFrame_ + 1) % ThumbFrames;
    view->viewport()->update();
}

void TransitionBar::onDurationChanged(int value) {
    if (syncing_) {
        return;
    }
    QJsonObject current = core_.readers().defaultTransition();
    if (value != durationOf(current)) {
        current.insert("duration_ms", value);
        core_.setDefaultTransition(current);
    }
}

void TransitionBar::onReverseToggled(bool on) {
    if (syncing_) {
        return;
    }
    QJsonObject current = core_.readers().defaultTransition();
    if (on == current.value("reverse").toBool(false)) {
        return;
    }
    if (on) {
        current.insert("reverse", true);
    } else {
        current.remove("reverse");
    }
    core_.setDefaultTransition(current);
}

void TransitionBar::choosePack(const QJsonObject& current) {
    const QString currentId =
        current.value("type").toString() == "pack" ? current.value("id").toString() : QString();
    const QString picked = TransitionPackPicker::pick(this, PackForScenes, currentId);
    if (picked.isEmpty()) {
        refresh();
        return;
    }
    const int duration = durationOf(current) >= 1 ? durationOf(current) : 1000;
    QJsonObject chosen = CoreClient::transitionInfo(QStringLiteral("pack:") + picked, duration);
    if (!chosen.isEmpty() && current.value("reverse").toBool(false)) {
        chosen.insert("reverse", true);
    }
    if (chosen.isEmpty() || !core_.setDefaultTransition(chosen)) {
        refresh();
    }
}

void TransitionBar::editSettings() {
    QJsonObject current = core_.readers().defaultTransition();
    if (current.value("type").toString() == "stinger") {
        const QString previous = current.value("name").toString();
        if (stingerDialog(this, current)) {
            saveTransition(current, previous);
        }
    } else if (layerByLayerDialog(this, current)) {
        core_.setDefaultTransition(current);
    }
}

void TransitionBar::addFromFile(bool shader) {
    const QString file =
        shader ? QFileDialog::getOpenFileName(this, tr("Custom shader transition"), QString(),
                                              tr("WGSL shaders (*.wgsl)"))
               : QFileDialog::getOpenFileName(this, tr("Stinger video"), QString(),
                                              tr("Videos (*.mov *.webm *.mp4 *.mkv)"));
    if (file.isEmpty()) {
        return;
    }
    if (shader) {
        addShader(file);
    } else {
        addStinger(file);
    }
}

void TransitionBar::addStinger(const QString& path) {
    QJsonObject transition{{"type", "stinger"},
                           {"path", path},
                           {"point", QJsonObject{{"unit", "ms"}, {"at", 500}}},
                           {"duration_ms", 0},
                           {"name", QFileInfo(path).completeBaseName()}};
    if (stingerDialog(this, transition)) {
        saveTransition(transition, QString());
    }
}

void TransitionBar::addShader(const QString& path) {
    const QJsonObject transition{{"type", "shader"},
                                 {"path", path},
                                 {"duration_ms", 1000},
                                 {"name", QFileInfo(path).completeBaseName()}};
    saveTransition(transition, QString());
}

void TransitionBar::saveTransition(const QJsonObject& transition, const QString& previous) {
    const QString newName = transition.value("name").toString();
    QJsonArray list = core_.readers().transitions();
    int removedAt = -1;
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        const QString name = list.at(i).toObject().value("name").toString();
        if ((!previous.isEmpty() && name.compare(previous, Qt::CaseInsensitive) == 0) ||
            (!newName.isEmpty() && name.compare(newName, Qt::CaseInsensitive) == 0)) {
            list.removeAt(i);
            removedAt = static_cast<int>(i);
        }
    }
    if (removedAt >= 0 && removedAt <= list.size()) {
        list.insert(removedAt, transition);
    } else {
        list.append(transition);
    }
    if (core_.transact(
            tr("Save transition %1").arg(newName),
            QJsonArray{QJsonObject{{"cmd", "set_saved_transitions"}, {"transitions", list}}})) {
        core_.setDefaultTransition(transition);
    }
}

// While the preview is hidden the button says what a click does next.
void TransitionBar::showPreviewHidden(bool hidden) {
    hidePreviewButton_->setText(hidden ? tr("Show preview") : tr("Hide preview"));
    hidePreviewButton_->setIcon(ThemeManager::instance().icon(hidden ? "eye" : "eye-off"));
    fitButtons();
}

void TransitionBar::fitButtons() {
    if (fitting_ || !layout()) {
        return;
    }
    fitting_ = true;
    const QList<QToolButton*> buttons{hidePreviewButton_, studioModeButton_, reverseButton_};
    for (QToolButton* button : buttons) {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    // The texts go one by one, in this order, until the row fits.
    for (QToolButton* button : buttons) {
        layout()->invalidate();
        if (width() >= layout()->minimumSize().width()) {
            break;
        }
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    layout()->activate();
    fitting_ = false;
}

QSize TransitionBar::minimumSizeHint() const {
    QSize hint = QWidget::minimumSizeHint();
    for (QToolButton* button : {hidePreviewButton_, studioModeButton_, reverseButton_}) {
        if (!button->isVisibleTo(this) || button->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            continue;
        }
        QToolButton iconOnly;
        iconOnly.setIcon(button->icon());
        iconOnly.setIconSize(button->iconSize());
        iconOnly.setToolButtonStyle(Qt::ToolButtonIconOnly);
        const int extra = button->sizeHint().width() - iconOnly.sizeHint().width();
        hint.rwidth() -= std::max(extra, 0);
    }
    return hint;
}

void TransitionBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitButtons();
}

}  // namespace tandra
