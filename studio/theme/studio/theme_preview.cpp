#include "theme/studio/theme_preview.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "theme/studio/example_highlight.h"
#include "theme/studio/vision_overlay.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

// The smallest a pane keeps when the examples take room from it.
constexpr int kPaneFloor = 120;

bool insideStage(QObject* receiver, const QWidget* stage) {
    auto* widget = qobject_cast<QWidget*>(receiver);
    return widget && (widget == stage || stage->isAncestorOf(widget));
}

HeaderBarMaker& previewHeaderBarMaker() {
    static HeaderBarMaker maker;
    return maker;
}

PreviewPanelMaker& previewPanelMaker() {
    static PreviewPanelMaker maker;
    return maker;
}

}  // namespace

void setPreviewHeaderBarMaker(HeaderBarMaker maker) {
    previewHeaderBarMaker() = std::move(maker);
}

void setPreviewPanelMaker(PreviewPanelMaker maker) {
    previewPanelMaker() = std::move(maker);
}

ThemePreview::ThemePreview(QWidget* parent, bool withExamples, const QString& headerText) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stage_ = new QWidget(this);
    stage_->setObjectName(QStringLiteral("ThemePreview"));
    stage_->setAttribute(Qt::WA_TransparentForMouseEvents);
    stage_->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(stage_);
    auto* layout = new QVBoxLayout(stage_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    if (QWidget* bar = previewHeaderBarMaker() ? previewHeaderBarMaker()(headerText) : nullptr) {
        bar->setParent(stage_);
        tagExample(bar, {QStringLiteral("header")});
        for (const QString& button : {QStringLiteral("LiveButton"), QStringLiteral("RecordButton")}) {
            if (auto* onAir = bar->findChild<QWidget*>(button))
                tagExample(onAir, {QStringLiteral("on-air")});
        }
        layout->addWidget(bar);
    }
    docks_ = new QSplitter(Qt::Vertical, stage_);
    docks_->setChildrenCollapsible(false);
    // The chat under the sample dock, the examples under both.
    docks_->addWidget(dock(QCoreApplication::translate("QWidget", "Sample dock"), QStringLiteral("preview.sample"),
                           sampleDock()));
    docks_->addWidget(dock(QCoreApplication::translate("QWidget", "Chat"), QStringLiteral("preview.chat"), sampleChat()));
    docks_->setStretchFactor(0, 1);
    docks_->setStretchFactor(1, 1);
    // With the window's panels: Scenes over Layers on the left, the inspector on the right, and the
    // examples under all of them.
    QSplitter* examplesHome = docks_;
    if (QSplitter* columns = panelColumns()) {
        examplesHome = new QSplitter(Qt::Vertical, stage_);
        examplesHome->setChildrenCollapsible(false);
        examplesHome->addWidget(columns);
        examplesHome->setStretchFactor(0, 1);
        layout->addWidget(examplesHome, 1);
    } else {
        layout->addWidget(docks_, 1);
    }
    if (withExamples) {
        examplesDock_ = dock(QCoreApplication::translate("QWidget", "More examples"), QStringLiteral("preview.examples"),
                             examplesStrip());
        examplesDock_->setMinimumHeight(examplesDock_->minimumSizeHint().height());
        examplesHome->addWidget(examplesDock_);
        examplesHome->setStretchFactor(examplesHome->indexOf(examplesDock_), 0);
    }

    // Both overlays lie over the stage by geometry, out of reach of the draft's style sheet.
    vision_ = new VisionOverlay(stage_, this);
    vision_->hide();
    highlight_ = new ExampleHighlight(stage_, this);
    highlight_->hide();
    qApp->installEventFilter(this);
}

QSplitter* ThemePreview::panelColumns() {
    const PreviewPanelMaker& make = previewPanelMaker();
    if (!make)
        return nullptr;
    const auto panel = [&](const char* place, const char* title) -> QWidget* {
        QWidget* content = make(QLatin1String(place));
        if (!content)
            return nullptr;
        tagExample(content, {QLatin1String(place)});
        return dock(QCoreApplication::translate("QWidget", title), QStringLiteral("preview.") + QLatin1String(place),
                    content);
    };
    QWidget* scenes = panel("scenes", "Scenes");
    QWidget* layers = panel("layers", "Layers");
    QWidget* inspector = panel("inspector", "Inspector");
    if (!scenes && !layers && !inspector)
        return nullptr;
    auto* columns = new QSplitter(Qt::Horizontal);
    columns->setChildrenCollapsible(false);
    if (scenes || layers) {
        auto* left = new QSplitter(Qt::Vertical, columns);
        left->setChildrenCollapsible(false);
        for (QWidget* pane : {scenes, layers}) {
            if (pane)
                left->addWidget(pane);
        }
        columns->addWidget(left);
    }
    columns->addWidget(docks_);
    columns->setStretchFactor(columns->indexOf(docks_), 1);
    if (inspector)
        columns->addWidget(inspector);
    return columns;
}

ThemePreview::~ThemePreview() {
    qApp->removeEventFilter(this);
}

QWidget* ThemePreview::dock(const QString& title, const QString& objectName, QWidget* content) {
    auto* frame = new QWidget;
    frame->setObjectName(objectName);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tab = new QLabel(title, frame);
    tab->setObjectName(QStringLiteral("DockTitle"));
    tagExample(tab, {QStringLiteral("panel-tabs")});
    layout->addWidget(tab);
    layout->addWidget(content, 1);
    return frame;
}

void ThemePreview::highlight(const QStringList& names, const QString& line, const QString& advice) {
    highlight_->setTarget(names, line, advice);
}

void ThemePreview::setMarked(const QStringList& names) {
    if (names == highlight_->marked())
        return;
    highlight_->setMarked(names);
    highlight_->refresh();
}

void ThemePreview::setVision(int mode) {
    vision_->setMode(mode);
    if (highlight_->isVisible())
        highlight_->raise();
}

QList<QWidget*> ThemePreview::widgetsFor(const QString& name) const {
    return highlight_->widgetsFor(name);
}

QRect ThemePreview::visibleRect(QWidget* widget) const {
    return highlight_->visibleRect(widget);
}

QStringList ThemePreview::targetNames() const {
    return highlight_->names();
}

QImage ThemePreview::stagePicture() const {
    return stage_->grab(stage_->rect()).toImage();
}

bool ThemePreview::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
        if (insideStage(watched, stage_)) {
            if (event->type() == QEvent::FocusIn)
                static_cast<QWidget*>(watched)->clearFocus();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void ThemePreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (fit_)
        QTimer::singleShot(0, this, [this] { fit_(); });
}

void ThemePreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (sampleMenu_ && !sampleMenu_->activeAction()) {
        QTimer::singleShot(0, this, [menu = sampleMenu_] {
            if (menu && !menu->actions().isEmpty())
                menu->setActiveAction(menu->actions().first());
        });
    }
}

void ThemePreview::fitExamples() {
    if (!examplesArea_ || !examplesArea_->widget())
        return;
    const int content = examplesArea_->widget()->sizeHint().height() +
                        examplesArea_->horizontalScrollBar()->sizeHint().height() + 2;
    examplesArea_->setFixedHeight(content);
    auto* splitter = qobject_cast<QSplitter*>(examplesDock_->parentWidget());
    if (!splitter)
        return;
    QList<int> sizes = splitter->sizes();
    const int index = splitter->indexOf(examplesDock_);
    const int current = index >= 0 && index < sizes.size() ? sizes[index] : 0;
    int need = content + (examplesDock_->height() - examplesArea_->height()) - current;
    if (index < 0 || index >= sizes.size() || need <= 0)
        return;
    // Room comes from the other panes in order, none left below the floor; the dock never shrinks.
    for (int pane = 0; pane < sizes.size() && need > 0; ++pane) {
        if (pane == index)
            continue;
        const int share = std::min(need, sizes[pane] - kPaneFloor);
        if (share > 0) {
            sizes[pane] -= share;
            sizes[index] += share;
            need -= share;
        }
    }
    splitter->setSizes(sizes);
}

QImage renderThemePreview(const Theme& theme, QSize size, const QString& headerText) {
    const QSize base(1600, 1000);
    const double scale = double(size.width()) / base.width();
    QImage picture = ThemeManager::instance().renderInTheme(
        theme, [&headerText] { return new ThemePreview(nullptr, false, headerText); }, base, scale);
    if (!picture.isNull() && picture.size() != size)
        picture = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

}  // namespace tandra
