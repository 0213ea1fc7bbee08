// Theme Studio's checks panel: the contrast pairs that fail and the status colours too close to
// the accent, each located in the preview when pointed at, the failing places kept marked, and the
// colour-vision choice.

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "theme/engine/theme_checks.h"
#include "theme/engine/token_catalogue.h"
#include "theme/studio/example_highlight.h"
#include "theme/studio/segmented_control.h"
#include "theme/studio/theme_studio.h"
#include "theme/studio/vision_overlay.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

enum CheckRole {
    kClickedToken = Qt::UserRole,
    kShiftClickedToken,
    kPlaces,
    kLine,
    kAdvice,
    kIdentity,
};

}  // namespace

QWidget* ThemeStudio::checksPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 10, 16, 12);
    layout->setSpacing(6);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(tr("Checks"), panel);
    title->setObjectName(QStringLiteral("SectionLabel"));
    header->addWidget(title);
    header->addSpacing(8);
    checksSummary_ = new QLabel(panel);
    checksSummary_->setObjectName(QStringLiteral("Muted"));
    header->addWidget(checksSummary_, 1);
    showAllBox_ = new QCheckBox(tr("Show all"), panel);
    showAllBox_->setToolTip(tr("List every pair the checks grade, passing ones too. Hover one to see "
                               "where it shows in the preview."));
    header->addWidget(showAllBox_);
    header->addSpacing(16);
    auto* visionLabel = new QLabel(tr("Color vision"), panel);
    visionLabel->setObjectName(QStringLiteral("Muted"));
    header->addWidget(visionLabel);
    visionGroup_ = new QButtonGroup(panel);
    header->addWidget(segmentedControl(
        {tr("Typical"), tr("Protanopia"), tr("Deuteranopia"), tr("Tritanopia")}, visionGroup_));
    visionGroup_->button(0)->setChecked(true);
    visionGroup_->button(1)->setToolTip(tr("No red cones (about 1 in 100 men)"));
    visionGroup_->button(2)->setToolTip(tr("No green cones (about 1 in 100 men)"));
    visionGroup_->button(3)->setToolTip(tr("No blue cones (rare)"));
    connect(visionGroup_, &QButtonGroup::idClicked, this,
            [this](int id) { showVision(id < 1 ? 0 : (id > 3 ? 3 : id)); });
    layout->addLayout(header);

    contrastList_ = new QListWidget(panel);
    contrastList_->setObjectName(QStringLiteral("themeContrastList"));
    contrastList_->setSelectionMode(QAbstractItemView::SingleSelection);
    contrastList_->setMouseTracking(true);
    contrastList_->viewport()->installEventFilter(this);
    contrastList_->setFixedHeight(132);
    contrastList_->setAccessibleName(tr("Contrast and status checks"));
    layout->addWidget(contrastList_);

    connect(showAllBox_, &QCheckBox::toggled, this, &ThemeStudio::refreshChecks);
    connect(contrastList_, &QListWidget::itemClicked, this, &ThemeStudio::editCheckedToken);
    connect(contrastList_, &QListWidget::itemActivated, this, &ThemeStudio::editCheckedToken);
    connect(contrastList_, &QListWidget::itemEntered, this, &ThemeStudio::locatePair);
    connect(contrastList_, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* current) { locatePair(current); });
    return panel;
}

void ThemeStudio::refreshChecks() {
    const Theme& theme = lastLoad_.theme;
    const QList<checks::ContrastResult> results = checks::contrast(theme);
    QList<checks::ContrastResult> failing;
    int graded = 0;
    for (const checks::ContrastResult& result : results) {
        if (!result.passes)
            failing << result;
        if (result.minimum > 0)
            ++graded;
    }
    const QList<checks::StatusWarning> warnings = checks::statusVsAccent(theme);
    checksSummary_->setText(failing.isEmpty() ? tr("All %1 contrast pairs pass.").arg(graded)
                                              : tr("%1 of %2 contrast pairs fail.").arg(failing.size()).arg(graded));

    QStringList marks;
    for (const checks::ContrastResult& result : failing)
        marks << areasShowingPair(result);
    for (const checks::StatusWarning& warning : warnings)
        marks << areasUsingToken(warning.token);
    highlight_->setMarked(marks);

    QStringList signature;
    for (const checks::ContrastResult& result : failing)
        signature << checks::resultLine(result);
    for (const checks::StatusWarning& warning : warnings)
        signature << checks::warningLine(warning);
    const bool showAll = showAllBox_->isChecked();
    if (showAll) {
        signature << QStringLiteral("all");
        for (const checks::ContrastResult& result : results)
            signature << checks::resultLine(result);
    }
    if (signature == checksSignature_ && contrastList_->count() > 0)
        return;
    checksSignature_ = signature;
    QListWidgetItem* current = contrastList_->currentItem();
    const QString keptKey = current && current->isSelected() ? current->data(kIdentity).toString() : QString();

    const bool wasBlocked = contrastList_->blockSignals(true);
    contrastList_->clear();
    ThemeManager& themes = ThemeManager::instance();
    const auto addPair = [&](const checks::ContrastResult& result) {
        const QString line = checks::resultLine(result);
        const QString advice = changeHint(result);
        auto* item = new QListWidgetItem(result.passes ? line : line + QStringLiteral("  ·  ") + advice);
        item->setIcon(themes.dotIcon(result.passes ? QStringLiteral("color.success")
                                                   : QStringLiteral("color.danger")));
        item->setData(kClickedToken, result.foreground);
        item->setData(kShiftClickedToken, result.background);
        item->setData(kPlaces, areasShowingPair(result));
        item->setData(kLine, line);
        item->setData(kAdvice, advice);
        item->setData(kIdentity, checks::pairKey(result));
        const QString surface = result.beneath.isEmpty() ? QString() : tr(" (over %1)").arg(result.beneath);
        item->setToolTip(tr("%1 on %2%3\n").arg(result.foreground, result.background, surface) +
                         tr("Hover to see it in the preview. Click to edit the text color, Shift-click "
                            "for the background."));
        contrastList_->addItem(item);
    };
    for (const checks::ContrastResult& result : failing)
        addPair(result);
    for (const checks::StatusWarning& warning : warnings) {
        const QString advice = tr("Change %1").arg(tokenInfo(warning.token).label);
        auto* item = new QListWidgetItem(checks::warningLine(warning) + QStringLiteral("  ·  ") + advice);
        item->setIcon(themes.dotIcon(QStringLiteral("color.warning")));
        item->setData(kClickedToken, warning.token);
        item->setData(kShiftClickedToken, QStringLiteral("color.accent"));
        item->setData(kPlaces, areasUsingToken(warning.token));
        item->setData(kLine, checks::warningLine(warning));
        item->setData(kAdvice, advice + tr(", or Accent"));
        item->setData(kIdentity, warning.token);
        item->setToolTip(tr("Status colors should differ from the accent by hue, so a LIVE badge or an "
                            "error never reads as a button."));
        contrastList_->addItem(item);
    }
    if (showAll) {
        for (const checks::ContrastResult& result : results) {
            if (result.passes)
                addPair(result);
        }
    } else if (failing.isEmpty() && warnings.isEmpty()) {
        auto* clear = new QListWidgetItem(themes.dotIcon(QStringLiteral("color.success")),
                                          tr("Every text color reads on its background, and status "
                                             "colors stand apart from the accent."));
        contrastList_->addItem(clear);
    }
    const int row = std::max(contrastList_->sizeHintForRow(0), 20);
    const int visible = std::min(row * 4 + row / 2, row * contrastList_->count());
    const int height = std::max(visible, row) + 8;
    if (contrastList_->height() != height)
        contrastList_->setFixedHeight(height);
    if (!keptKey.isEmpty()) {
        QListWidgetItem* found = nullptr;
        for (int index = 0; index < contrastList_->count() && !found; ++index) {
            if (contrastList_->item(index)->data(kIdentity).toString() == keptKey)
                found = contrastList_->item(index);
        }
        if (found)
            contrastList_->setCurrentItem(found);
        locatePair(found);
    }
    contrastList_->blockSignals(wasBlocked);
}

void ThemeStudio::editCheckedToken(QListWidgetItem* item) {
    if (!item)
        return;
    const bool shift = QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const QString token = item->data(shift ? kShiftClickedToken : kClickedToken).toString();
    if (!token.isEmpty())
        revealToken(token);
}

void ThemeStudio::locatePair(QListWidgetItem* item) {
    if (!highlight_)
        return;
    if (!item) {
        highlight_->setTarget({}, {}, {});
        return;
    }
    highlight_->setTarget(item->data(kPlaces).toStringList(), item->data(kLine).toString(),
                          item->data(kAdvice).toString());
}

bool ThemeStudio::eventFilter(QObject* watched, QEvent* event) {
    if (contrastList_ && watched == contrastList_->viewport() && event->type() == QEvent::Leave) {
        QListWidgetItem* current = contrastList_->currentItem();
        locatePair(current && current->isSelected() ? current : nullptr);
    }
    return QDialog::eventFilter(watched, event);
}

void ThemeStudio::showVision(int mode) {
    vision_->setMode(mode);
    if (highlight_->isVisible())
        highlight_->raise();
}

void ThemeStudio::setVisionMode(int mode) {
    const int segment = mode >= 1 && mode <= 3 ? mode : 0;
    visionGroup_->button(segment)->setChecked(true);
    showVision(mode);
}

QStringList ThemeStudio::exampleProblems() {
    QStringList problems;
    for (const TokenArea& place : tokenAreas()) {
        const QList<QWidget*> widgets = highlight_->widgetsFor(place.key);
        if (widgets.isEmpty()) {
            problems << tr("%1 (%2) isn't in the preview").arg(place.key, place.title);
            continue;
        }
        highlight_->setTarget({place.key}, place.title, {});
        QCoreApplication::processEvents();
        bool seen = false;
        for (QWidget* widget : widgets) {
            const QRect rect = highlight_->visibleRect(widget);
            seen = seen || (!rect.isEmpty() && rect.width() * rect.height() > 15);
        }
        if (!seen)
            problems << tr("%1 (%2) is off screen even when lit").arg(place.key, place.title);
    }
    highlight_->setTarget({}, {}, {});
    return problems;
}

}  // namespace tandra
