#include "preview/canvases/canvas_area.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/core_client.h"
#include "core/frame_rate_text.h"
#include "preview/widget/preview_widget.h"
#include "preview/canvases/program_monitor.h"
#include "preview/transitions/transition_bar.h"
#include "preview/canvases/vertical_shows.h"
#include "theme/plain_tooltip.h"

namespace tandra {
namespace {

constexpr int kNoticeMs = 10000;
constexpr int kMinVerticalWidth = 160;

void liftWidthLimits(QWidget* widget) {
    widget->setMinimumWidth(0);
    widget->setMaximumWidth(QWIDGETSIZE_MAX);
}

QLabel* mutedLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("Muted"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

CanvasArea::CanvasArea(CoreClient& core, PreviewWidget* mainPreview, PreviewWidget* verticalPreview,
                       QWidget* parent)
    : QWidget(parent), core_(core), mainPreview_(mainPreview), verticalPreview_(verticalPreview) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    switchHeader_ = new QWidget(this);
    switchHeader_->setObjectName(QStringLiteral("CanvasHeader"));
    auto* header = new QHBoxLayout(switchHeader_);
    header->setContentsMargins(12, 8, 12, 0);
    header->setSpacing(10);
    auto* segmented = new QWidget(switchHeader_);
    segmented->setObjectName(QStringLiteral("Segmented"));
    segmented->setAttribute(Qt::WA_StyledBackground);
    segmented->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* segments = new QHBoxLayout(segmented);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    viewGroup_ = new QButtonGroup(this);
    viewGroup_->setExclusive(true);
    const struct {
        const char* text;
        const char* tip;
    } views[] = {
        {QT_TR_NOOP("Horizontal"),
         QT_TR_NOOP("The horizontal canvas (what Orbisk and the horizontal destinations get)")},
        {QT_TR_NOOP("Vertical"),
         QT_TR_NOOP("The vertical canvas (what the vertical destinations get)")},
        {QT_TR_NOOP("Both"), QT_TR_NOOP("Both canvases side by side; click one to edit it")},
    };
    for (int id = 0; id < 3; ++id) {
        auto* button = new QToolButton(segmented);
        button->setText(tr(views[id].text));
        button->setToolTip(tr(views[id].tip));
        button->setCheckable(true);
        viewGroup_->addButton(button, id);
        segments->addWidget(button);
    }
    header->addWidget(segmented);
    editingLabel_ = mutedLabel(QString(), switchHeader_);
    header->addWidget(editingLabel_);
    header->addStretch(1);
    deletedNotice_ = mutedLabel(QString(), switchHeader_);
    deletedNotice_->hide();
    header->addWidget(deletedNotice_);
    verticalShowsButton_ = new QToolButton(switchHeader_);
    verticalShowsButton_->setObjectName(QStringLiteral("VerticalShows"));
    verticalShowsButton_->setPopupMode(QToolButton::InstantPopup);
    verticalShowsButton_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    verticalShowsMenu_ = new QMenu(verticalShowsButton_);
    verticalShowsButton_->setMenu(verticalShowsMenu_);
    // Made afresh each time, so the choices are always the collection's.
    connect(verticalShowsMenu_, &QMenu::aboutToShow, this, [this] {
        verticalShowsMenu_->clear();
        fillVerticalShowsMenu(verticalShowsMenu_, core_);
    });
    header->addWidget(verticalShowsButton_);
    box->addWidget(switchHeader_);

    studioHeader_ = new QWidget(this);
    studioHeader_->setObjectName(QStringLiteral("CanvasHeader"));
    auto* studio = new QHBoxLayout(studioHeader_);
    studio->setContentsMargins(16, 8, 16, 0);
    studio->setSpacing(0);
    studio->addWidget(mutedLabel(tr("Preview: edits happen here"), studioHeader_), 1);
    studio->addWidget(mutedLabel(tr("Program: on air"), studioHeader_), 1);
    box->addWidget(studioHeader_);

    // The monitor draws from the main preview's renderer while that preview lives.
    QPointer<PreviewWidget> main(mainPreview_);
    programMonitor_ = new ProgramMonitor(core_, [main]() -> TandraRenderer* {
        if (!main) {
            return nullptr;
        }
        main->initGpu();
        return main->renderer();
    });
    canvasRow_ = new QHBoxLayout;
    canvasRow_->setContentsMargins(0, 0, 0, 0);
    canvasRow_->setSpacing(0);
    canvasRow_->addWidget(mainPreview_, 1);
    canvasRow_->addWidget(verticalPreview_, 0);
    canvasRow_->addWidget(programMonitor_, 1);
    box->addLayout(canvasRow_, 1);
    transitionBar_ = new TransitionBar(core_);
    // The list's thumbnails come from the same renderer as long as the main preview lives.
    transitionBar_->setRendererProvider([main]() -> TandraRenderer* {
        if (!main) {
            return nullptr;
        }
        main->initGpu();
        return main->renderer();
    });
    box->addWidget(transitionBar_);

    noticeTimer_ = new QTimer(this);
    noticeTimer_->setSingleShot(true);
    connect(mainPreview_, &PreviewWidget::frameRendered, programMonitor_,
            &ProgramMonitor::refreshIfNewFrame);
    connect(viewGroup_, &QButtonGroup::idClicked, this, &CanvasArea::setView);
    for (PreviewWidget* preview : {mainPreview_, verticalPreview_}) {
        connect(preview, &PreviewWidget::activated, this, [this](bool vertical) {
            if (canvasView_ == Both) {
                core_.setEditingVertical(vertical);
            }
        });
    }
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
        deletedNotice_->hide();
        refresh();
    });
    connect(&core_, &CoreClient::changed, this, &CanvasArea::refresh);

    const QString stored = QSettings().value("canvas/view").toString();
    canvasView_ = stored == QLatin1String("horizontal") ? Horizontal
                  : stored == QLatin1String("vertical") ? Vertical
                                                        : Both;
    switchHeader_->hide();
    verticalPreview_->hide();
    studioHeader_->hide();
    programMonitor_->hide();
    refresh();
}

QString CanvasArea::viewKey(int view) {
    switch (view) {
        case Horizontal:
            return QStringLiteral("horizontal");
        case Vertical:
            return QStringLiteral("vertical");
        default:
            return QStringLiteral("both");
    }
}

QToolButton* CanvasArea::viewButton(int view) const {
    return qobject_cast<QToolButton*>(viewGroup_->button(view));
}

void CanvasArea::setView(int view) {
    canvasView_ = view;
    QSettings().setValue("canvas/view", viewKey(view));
    if (view != Both) {
        core_.setEditingVertical(view == Vertical);
    }
    refresh();
}

void CanvasArea::refresh() {
    const StateReaders& state = core_.readers();
    if (!state.previewScene().isEmpty()) {
        if (!studioMode_) {
            core_.setEditingVertical(false);
        }
        hasVertical_ = false;
        studioMode_ = true;
        switchHeader_->hide();
        verticalPreview_->hide();
        mainPreview_->show();
        studioHeader_->show();
        programMonitor_->show();
        mainPreview_->setProperty("editing", false);
        liftWidthLimits(verticalPreview_);
        return;
    }
    if (studioMode_) {
        studioMode_ = false;
        studioHeader_->hide();
        programMonitor_->hide();
    }
    updateVerticalShows();
    const QJsonObject canvas = state.activeVerticalCanvas();
    if (!canvas.isEmpty()) {
        const QJsonArray size = canvas.value("resolution").toArray();
        const QJsonObject fps = canvas.value("fps").toObject();
        const QString tip =
            tr("The vertical canvas, %1 × %2 at %3 fps (what the vertical destinations get)")
                .arg(size.at(0).toInt())
                .arg(size.at(1).toInt())
                .arg(formatFrameRate(fps.value("num").toDouble(30),
                                     std::max(fps.value("den").toDouble(1), 1.0)));
        if (viewButton(Vertical)->toolTip() != tip) {
            viewButton(Vertical)->setToolTip(tip);
        }
    }
    if (canvas.isEmpty()) {
        if (hasVertical_) {
            switchHeader_->hide();
            verticalPreview_->hide();
            mainPreview_->show();
            core_.setEditingVertical(false);
        }
        hasVertical_ = false;
        return;
    }
    if (!hasVertical_) {
        hasVertical_ = true;
        if (canvasView_ != Both) {
            core_.setEditingVertical(canvasView_ == Vertical);
        }
    }
    switchHeader_->show();
    viewButton(canvasView_)->setChecked(true);
    mainPreview_->setVisible(canvasView_ != Vertical);
    verticalPreview_->setVisible(canvasView_ != Horizontal);
    const bool editingVertical = core_.editingVertical();
    editingLabel_->setVisible(canvasView_ == Both && !deletedNotice_->isVisibleTo(this));
    editingLabel_->setText(editingVertical ? tr("Editing the vertical canvas")
                                           : tr("Editing the horizontal canvas"));
    verticalShowsButton_->setVisible(canvasView_ != Horizontal);
    // The edited canvas's preview draws its edge highlighted.
    mainPreview_->setProperty("editing", canvasView_ == Both && !editingVertical);
    verticalPreview_->setProperty("editing", canvasView_ == Both && editingVertical);
    mainPreview_->update();
    verticalPreview_->update();
    fitVerticalPreview();
}

void CanvasArea::updateVerticalShows() {
    const StateReaders& state = core_.readers();
    const QString id = state.verticalCanvas().value("id").toString();
    const QString pinned = state.verticalPinnedScene();
    // The scene the canvas stayed on was deleted (the canvas is the same one): it follows the
    // scene on air now, and says so for a while.
    if (!lastPinnedScene_.isEmpty() && pinned.isEmpty() && lastVerticalCanvasId_ == id &&
        state.scene(lastPinnedScene_).isEmpty()) {
        deletedNotice_->setText(
            tr("\u201c%1\u201d deleted: following the scene on air").arg(lastPinnedName_));
        deletedNotice_->show();
        noticeTimer_->start(kNoticeMs);
    } else if (!pinned.isEmpty()) {
        deletedNotice_->hide();
    }
    lastVerticalCanvasId_ = id;
    lastPinnedScene_ = pinned;
    lastPinnedName_ = pinned.isEmpty() ? QString() : state.displayName(pinned);
    // A scene's name is plain text, never a shortcut mark.
    const QString text = verticalShowsText(core_).replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (verticalShowsButton_->text() != text) {
        verticalShowsButton_->setText(text);
    }
    verticalShowsButton_->setToolTip(plainToolTip(
        pinned.isEmpty()
            ? tr("The vertical canvas follows the scene on air. Click to keep it on one scene "
                 "while the main canvas switches.")
            : tr("The vertical canvas stays on \u201c%1\u201d while the main canvas switches. "
                 "Click to change it or follow the scene on air.")
                  .arg(lastPinnedName_)));
    const bool isPinned = !pinned.isEmpty();
    if (verticalShowsButton_->property("pinned").toBool() != isPinned) {
        verticalShowsButton_->setProperty("pinned", isPinned);
        verticalShowsButton_->style()->unpolish(verticalShowsButton_);
        verticalShowsButton_->style()->polish(verticalShowsButton_);
    }
}

void CanvasArea::fitVerticalPreview() {
    if (!hasVertical_ || canvasView_ != Both) {
        liftWidthLimits(verticalPreview_);
        return;
    }
    const QJsonArray r = core_.readers().activeVerticalCanvas().value("resolution").toArray();
    const double aspect =
        r.size() == 2 && r.at(1).toDouble() > 0 ? r.at(0).toDouble() / r.at(1).toDouble() : 0.5625;
    const int h =
        mainPreview_->height() > 0 ? mainPreview_->height() : height() - switchHeader_->height();
    const int w = std::min(width() / 2, static_cast<int>((std::max(h, 1) - 32) * aspect) + 32);
    verticalPreview_->setFixedWidth(std::max(w, kMinVerticalWidth));
}

void CanvasArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitVerticalPreview();
}

}  // namespace tandra
