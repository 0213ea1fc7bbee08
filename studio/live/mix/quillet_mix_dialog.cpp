#include "live/mix/quillet_mix_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "live/mix/viewer_mix_words.h"
#include "live/mix/viewer_mixer_preview.h"
#include "mixer/viewer_routes.h"
#include "theme/drag_reorder.h"
#include "theme/theme_manager.h"
#include "theme/wheel_guard.h"

namespace tandra {
namespace {

QLabel* wrapped(const QString& text, const char* objectName) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(objectName));
    label->setWordWrap(true);
    return label;
}

QToolButton* toolButton(const QString& text, const char* icon, const QString& tip) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setIcon(ThemeManager::instance().icon(QLatin1String(icon)));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setToolTip(tip);
    return button;
}

// Keeps a scroll area's content as wide as its viewport (never below its own minimum) and only as
// tall as it needs at that width, so the side column never looks taller than what it holds.
class ViewerMixSideFit : public QObject {
  public:
    ViewerMixSideFit(QScrollArea* area, QWidget* content)
        : QObject(content), viewport_(area->viewport()), content_(content) {
        viewport_->installEventFilter(this);
        content->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compares pointers only: the events may come while the area is being taken down.
        if ((watched == viewport_.data() && event->type() == QEvent::Resize) ||
            (watched == content_.data() && event->type() == QEvent::LayoutRequest)) {
            QTimer::singleShot(0, this, [this] { fit(); });
        }
        return false;
    }

  private:
    void fit() {
        if (viewport_.isNull() || content_.isNull()) {
            return;
        }
        const int width = std::max(viewport_->width(), content_->minimumSizeHint().width());
        QLayout* layout = content_->layout();
        const int height = layout != nullptr && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                                             : content_->minimumSizeHint().height();
        if (content_->size() != QSize(width, height)) {
            content_->resize(width, height);
        }
    }

    QPointer<QWidget> viewport_;
    QPointer<QWidget> content_;
};

}  // namespace

QuilletMixDialog::QuilletMixDialog(CoreClient& core, std::function<bool()> isLive, QWidget* parent)
    : QDialog(parent), core_(core), isLive_(std::move(isLive)) {
    setWindowTitle(tr("What viewers can mix"));
    setObjectName(QStringLiteral("QuilletMix"));
    reorder_ = new DragReorder(this, Qt::Vertical);
    connect(reorder_, &DragReorder::moved, this, &QuilletMixDialog::dropSource);
    connect(reorder_, &DragReorder::dragFinished, this, &QuilletMixDialog::scheduleRefresh);
    resize(1240, 780);
    customKbps_ = quilletKbps();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 18);
    layout->setSpacing(10);
    auto* title = new QLabel(tr("What viewers can mix"));
    title->setObjectName(QStringLiteral("DialogTitle"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(ThemeManager::instance().number(QStringLiteral("font.size.title")));
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    layout->addWidget(title);
    layout->addWidget(wrapped(tr("Over Quillet, Orbisk viewers get their own volume for each track you send. "
                                 "Choose what each source does; the mixer on the right is what they'll see."),
                              "Muted"));
    auto* banner = new QFrame;
    banner->setObjectName(QStringLiteral("QuilletBanner"));
    auto* bannerLayout = new QHBoxLayout(banner);
    bannerLayout->setContentsMargins(12, 8, 8, 8);
    bannerText_ = wrapped(QString(), "");
    bannerLayout->addWidget(bannerText_, 1);
    quilletButton_ = new QPushButton(tr("Send with Quillet"));
    quilletButton_->setProperty("variant", QStringLiteral("primary"));
    bannerLayout->addWidget(quilletButton_);
    quilletButton_->hide();
    layout->addWidget(banner);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(20);
    layout->addLayout(columns, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    columns->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    auto* done = new QPushButton(tr("Done"));
    done->setProperty("variant", QStringLiteral("primary"));
    done->setDefault(true);
    bottom->addWidget(done);
    layout->addLayout(bottom);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(6);
    auto* all = new QCheckBox(tr("All"));
    all->setObjectName(QStringLiteral("QuilletSelectAll"));
    all->setToolTip(tr("Select every source"));
    toolbar->addWidget(all);
    toolbar->addSpacing(6);
    auto* smart = toolButton(tr("Smart defaults"), "sparkles",
                             tr("Microphones, calls, game and alerts get a slider; music gets a slider but stays "
                                "out of the VOD; stingers and media files are hidden"));
    smart->setObjectName(QStringLiteral("QuilletSmart"));
    smart->setPopupMode(QToolButton::InstantPopup);
    smart->setProperty("menuButton", true);
    auto* smartMenu = new QMenu(smart);
    QAction* everySource = smartMenu->addAction(tr("For every source"));
    QAction* everyFolder = smartMenu->addAction(tr("For every source, sorted into folders"));
    smartMenu->addSeparator();
    QAction* selected = smartMenu->addAction(tr("For the selected sources"));
    smart->setMenu(smartMenu);
    toolbar->addWidget(smart);
    auto* newFolder = toolButton(tr("New folder"), "folder-open",
                                 tr("A folder keeps its sources' own sliders, shown together under its name"));
    auto* newSend = toolButton(tr("New send"), "audio-lines",
                               tr("A send mixes its sources into one slider (a duo, a band): one of the 8"));
    auto* order = toolButton(tr("Automatic order"), "shuffle",
                             tr("Who gets the 8 sliders first: microphones and devices, then capture and game, "
                                "then overlays, then media files"));
    order->setObjectName(QStringLiteral("QuilletAutoOrder"));
    toolbar->addWidget(newFolder);
    toolbar->addWidget(newSend);
    toolbar->addWidget(order);
    toolbar->addStretch(1);
    budgetLabel_ = wrapped(QString(), "Muted");
    budgetLabel_->setWordWrap(false);
    toolbar->addWidget(budgetLabel_);
    left->addLayout(toolbar);

    bulkBar_ = new QFrame;
    bulkBar_->setObjectName(QStringLiteral("QuilletBulk"));
    auto* bulk = new QHBoxLayout(bulkBar_);
    bulk->setContentsMargins(10, 6, 8, 6);
    bulk->setSpacing(8);
    bulkCount_ = new QLabel;
    bulk->addWidget(bulkCount_);
    auto* setTo = new QComboBox;
    setTo->setObjectName(QStringLiteral("QuilletSetTo"));
    setTo->addItem(tr("Set to…"));
    for (const QString& key : visibilityKeys()) {
        setTo->addItem(visibilityLabel(key), key);
    }
    bulk->addWidget(setTo);
    auto* moveTo = new QComboBox;
    moveTo->setObjectName(QStringLiteral("QuilletMoveTo"));
    bulk->addWidget(moveTo);
    bulk->addStretch(1);
    auto* clear = new QToolButton;
    clear->setText(tr("Clear"));
    clear->setObjectName(QStringLiteral("QuilletClear"));
    bulk->addWidget(clear);
    left->addWidget(bulkBar_);

    scroll_ = new QScrollArea;
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* listWidget = new QWidget;
    listLayout_ = new QVBoxLayout(listWidget);
    listLayout_->setContentsMargins(0, 0, 4, 0);
    listLayout_->setSpacing(8);
    scroll_->setWidget(listWidget);
    left->addWidget(scroll_, 1);

    // The right column scrolls rather than holding the window wider than the source rows leave
    // room for: the viewer's mixer in two columns and a whole row do not both fit 1200 pixels.
    // Made after the list, so the list stays the dialog's first scroll area.
    auto* rightPane = new QScrollArea;
    rightPane->setObjectName(QStringLiteral("QuilletSide"));
    rightPane->setFrameShape(QFrame::NoFrame);
    rightPane->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* rightWidget = new QWidget;
    rightWidget->setLayout(right);
    right->setContentsMargins(0, 0, 0, 0);
    rightPane->setWidget(rightWidget);
    new ViewerMixSideFit(rightPane, rightWidget);
    columns->addWidget(rightPane, 2);

    auto* onOrbisk = wrapped(tr("On Orbisk").toUpper(), "SectionLabel");
    right->addWidget(onOrbisk);
    preview_ = new ViewerMixerPreview(core_);
    right->addWidget(preview_, 0, Qt::AlignLeft | Qt::AlignTop);
    right->addWidget(wrapped(tr("Drag a source's slider to choose where viewers start it; its speaker, whether it "
                                "starts muted. Each viewer can still change it."),
                             "Caption"));
    vodLabel_ = wrapped(QString(), "Muted");
    vodLabel_->setObjectName(QStringLiteral("QuilletVod"));
    right->addWidget(vodLabel_);
    right->addWidget(wrapped(tr("Viewers on WebRTC or LL-HLS hear the Stream Mix: everything you send, as your "
                                "mixer has it."),
                             "Caption"));
    right->addSpacing(6);
    right->addWidget(wrapped(tr("Qualities").toUpper(), "SectionLabel"));
    auto* layersRow = new QHBoxLayout;
    layersBox_ = new QComboBox;
    layersBox_->setObjectName(QStringLiteral("QuilletLayers"));
    layersBox_->setToolTip(tr("How many qualities Studio encodes for viewers to pick from. Each one is a full "
                              "encode on your GPU."));
    layersBox_->addItem(tr("Up to 2 layers (recommended)"), 0);
    layersBox_->addItem(tr("Source quality only (1 layer, lightest)"), 1);
    layersBox_->addItem(tr("Up to 3 layers"), 3);
    layersBox_->addItem(tr("Up to 4 layers"), 4);
    const int layers = quilletLayers() == 2 ? 0 : quilletLayers();
    layersBox_->setCurrentIndex(std::max(0, layersBox_->findData(layers)));
    layersRow->addWidget(layersBox_);
    layersRow->addStretch(1);
    right->addLayout(layersRow);
    auto* bitrateRow = new QHBoxLayout;
    bitrateRow->setSpacing(8);
    bitrateRow->addWidget(new QLabel(tr("Bitrate")));
    bitrateBox_ = new QComboBox;
    bitrateBox_->setObjectName(QStringLiteral("QuilletBitrateMode"));
    bitrateBox_->setAccessibleName(tr("Bitrate"));
    bitrateBox_->addItem(tr("Automatic"), QStringLiteral("automatic"));
    bitrateBox_->addItem(tr("Custom"), QStringLiteral("custom"));
    bitrateBox_->setToolTip(tr("Automatic picks the top quality's bitrate from your canvas size and frame rate. "
                               "Custom sets it yourself; the qualities below it follow."));
    bitrateBox_->setCurrentIndex(customKbps_ > 0 ? 1 : 0);
    bitrateRow->addWidget(bitrateBox_);
    bitrateSlider_ = new QSlider(Qt::Horizontal);
    bitrateSlider_->setSingleStep(100);
    bitrateSlider_->setPageStep(1000);
    bitrateSlider_->setTracking(true);
    bitrateSlider_->setAccessibleName(tr("Custom bitrate"));
    bitrateRow->addWidget(bitrateSlider_, 1);
    bitrateSpin_ = new QSpinBox;
    bitrateSpin_->setSingleStep(100);
    bitrateSpin_->setSuffix(tr(" kbps"));
    bitrateSpin_->setAccessibleName(tr("Custom bitrate"));
    bitrateRow->addWidget(bitrateSpin_);
    right->addLayout(bitrateRow);
    bitrateNote_ = wrapped(QString(), "Muted");
    bitrateNote_->setTextFormat(Qt::PlainText);
    right->addWidget(bitrateNote_);
    rungsLabel_ = wrapped(QString(), "Muted");
    rungsLabel_->setObjectName(QStringLiteral("QuilletRungs"));
    right->addWidget(rungsLabel_);
    right->addStretch(1);

    connect(quilletButton_, &QPushButton::clicked, this, [this] {
        QSettings().setValue(QStringLiteral("destinations/orbisk/protocol"), QStringLiteral("quillet"));
        emit useQuillet();
        rebuild();
    });
    connect(all, &QCheckBox::toggled, this, [this](bool on) {
        selection_.clear();
        if (on) {
            for (const QJsonValue& route : plan_.value(QStringLiteral("routes")).toArray()) {
                selection_.insert(route.toObject().value(QStringLiteral("source")).toString());
            }
        }
        rebuild();
    });
    connect(clear, &QToolButton::clicked, this, [this, all] {
        const QSignalBlocker blocker(all);
        all->setChecked(false);
        selection_.clear();
        rebuild();
    });
    connect(everySource, &QAction::triggered, this,
            [this] { apply(tr("Smart defaults"), smartDefaults({}, false)); });
    connect(everyFolder, &QAction::triggered, this,
            [this] { apply(tr("Smart defaults"), smartDefaults({}, true)); });
    connect(selected, &QAction::triggered, this,
            [this] { apply(tr("Smart defaults"), smartDefaults(selectedSources(), false)); });
    connect(smartMenu, &QMenu::aboutToShow, this,
            [this, selected] { selected->setEnabled(!selectedSources().isEmpty()); });
    connect(newFolder, &QToolButton::clicked, this, [this] { newGroup(QStringLiteral("folder")); });
    connect(newSend, &QToolButton::clicked, this, [this] { newGroup(QStringLiteral("send")); });
    connect(order, &QToolButton::clicked, this, [this] {
        QJsonArray commands;
        const QString transitions = plan_.value(QStringLiteral("transitions_id")).toString();
        for (const QJsonValue& one : plan_.value(QStringLiteral("routes")).toArray()) {
            const QString source = one.toObject().value(QStringLiteral("source")).toString();
            if (source != transitions && audioOf(source).value(QStringLiteral("sort_order")).toInt() != 0) {
                commands.append(setAudioCommand(source, QStringLiteral("sort_order"), 0));
            }
        }
        apply(tr("Automatic order"), commands);
    });
    connect(setTo, &QComboBox::activated, this, [this, setTo](int index) {
        if (index > 0) {
            setVisibility(selectedSources(), setTo->itemData(index).toString());
        }
        setTo->setCurrentIndex(0);
    });
    connect(moveTo, &QComboBox::activated, this, [this, moveTo](int index) {
        const QString data = moveTo->itemData(index).toString();
        moveTo->setCurrentIndex(0);
        if (index == 0) {
            return;
        }
        if (data.startsWith(QLatin1Char('+'))) {
            const QStringList sources = selectedSources();
            const QString id = newGroup(data.mid(1));
            if (!id.isEmpty()) {
                moveToGroup(sources, id);
            }
        } else {
            moveToGroup(selectedSources(), data == QLatin1String("-") ? QString() : data);
        }
    });
    connect(layersBox_, &QComboBox::activated, this, [this](int index) {
        QSettings().setValue(QStringLiteral("destinations/orbisk/quillet_layers"), layersBox_->itemData(index).toInt());
        rebuild();
    });
    connect(bitrateBox_, &QComboBox::activated, this, &QuilletMixDialog::saveBitrate);
    connect(bitrateSlider_, &QSlider::valueChanged, this, [this](int value) {
        const QSignalBlocker blocker(bitrateSpin_);
        bitrateSpin_->setValue(value);
        customKbps_ = value;
        saveBitrate();
    });
    connect(bitrateSpin_, &QSpinBox::valueChanged, this, [this](int value) {
        const QSignalBlocker blocker(bitrateSlider_);
        bitrateSlider_->setValue(value);
        customKbps_ = value;
        saveBitrate();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(&core_, &CoreClient::changed, this, &QuilletMixDialog::scheduleRefresh);
    ThemeManager::onRestyle(this, [this] { rebuild(); }, {});
    wheelguard::install(this);
    rebuild();
}

void showQuilletMix(QWidget& window, CoreClient& core, std::function<bool()> isLive) {
    if (auto* open = window.findChild<QuilletMixDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new QuilletMixDialog(core, std::move(isLive), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

QJsonArray QuilletMixDialog::smartDefaults(const QStringList& sourceIds, bool folders) const {
    if (core_.handle() == nullptr) {
        return {};
    }
    const QByteArray list = QJsonDocument(QJsonArray::fromStringList(sourceIds)).toJson(QJsonDocument::Compact);
    const QJsonDocument answer = QJsonDocument::fromJson(takeCoreString(
        core_audio_smart_defaults_plan(core_.handle(), list.constData(), folders ? 1 : 0)));
    return answer.isArray() ? answer.array() : QJsonArray();
}

void QuilletMixDialog::saveBitrate() {
    const bool custom = bitrateBox_->currentData().toString() == QLatin1String("custom");
    QSettings().setValue(QStringLiteral("destinations/orbisk/quillet_kbps"), custom ? bitrateSpin_->value() : 0);
    plan_ = viewerMixPlanFor(core_);
    updateBitrate();
}

void QuilletMixDialog::updateBitrate() {
    const int automatic = plan_.value(QStringLiteral("bitrate")).toObject().value(QStringLiteral("auto_kbps")).toInt(0);
    const int max = planMaxKbps(plan_);
    const int min = planMinKbps(plan_);
    {
        const QSignalBlocker box(bitrateBox_);
        const QSignalBlocker slider(bitrateSlider_);
        const QSignalBlocker spin(bitrateSpin_);
        bitrateBox_->setItemText(0, automatic >= 1 ? tr("Automatic (%1 kbps)").arg(automatic) : tr("Automatic"));
        if (customKbps_ < 1) {
            customKbps_ = automatic >= 1 ? automatic : min;
        }
        bitrateSlider_->setRange(min, max);
        bitrateSpin_->setRange(min, max);
        bitrateSlider_->setValue(std::clamp(customKbps_, min, max));
        bitrateSpin_->setValue(std::clamp(customKbps_, min, max));
    }
    const bool custom = bitrateBox_->currentData().toString() == QLatin1String("custom");
    bitrateSlider_->setEnabled(custom);
    bitrateSpin_->setEnabled(custom);
    bitrateNote_->setText(bitrateLimitsText(plan_, custom, bitrateSpin_->value()));
    rungsLabel_->setText(ladderText(plan_));
}

}  // namespace tandra
