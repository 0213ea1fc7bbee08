// Tidy forms: one label column with the gap in the labels, minimum widths for shrinkable spin
// and combo boxes, wrapped text at the height it needs, dialogs fitted within the screen.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "testing/qt_eventually.h"
#include "widgets/form_sizing.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

using testing_support::eventually;

class SizedLabel : public QLabel {
  public:
    SizedLabel(int width, QWidget* parent) : QLabel(parent), width_(width) {}
    QSize sizeHint() const override {
        const QMargins m = contentsMargins();
        return {width_ + m.left() + m.right(), 20};
    }

  private:
    int width_;
};

class TallContent : public QWidget {
  public:
    explicit TallContent(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return 900; }
    QSize sizeHint() const override { return {400, 900}; }
    QSize minimumSizeHint() const override { return {300, 200}; }
};

TEST(TidyForms, LabelsShareOneColumnWithTheGapBuiltIn) {
    struct Row {
        int spacing;
        int column;  // -1: the widest label and the style's own spacing
    };
    for (const Row row : {Row{12, 112}, Row{0, 100}, Row{-1, -1}}) {
        SCOPED_TRACE(row.spacing);
        QWidget root;
        auto* form = new QFormLayout(&root);
        form->setHorizontalSpacing(row.spacing);
        auto* narrow = new SizedLabel(80, &root);
        auto* wide = new SizedLabel(100, &root);
        form->addRow(narrow, new QLineEdit(&root));
        form->addRow(wide, new QLineEdit(&root));
        const int column =
            row.column >= 0 ? row.column : 100 + std::max(form->horizontalSpacing(), 0);
        tidyForms(&root);
        EXPECT_EQ(narrow->minimumWidth(), column);
        EXPECT_EQ(wide->minimumWidth(), column);
        EXPECT_EQ(form->horizontalSpacing(), 0);
        EXPECT_EQ(form->rowWrapPolicy(), QFormLayout::WrapLongRows);
        tidyForms(&root);
        EXPECT_EQ(narrow->minimumWidth(), column);
    }
}

TEST(TidyForms, AFormWithoutLabelsGetsOnlyTheWrapPolicy) {
    QWidget root;
    auto* form = new QFormLayout(&root);
    form->setHorizontalSpacing(9);
    form->addRow(new QLineEdit(&root), new QLineEdit(&root));
    tidyForms(&root);
    EXPECT_EQ(form->rowWrapPolicy(), QFormLayout::WrapLongRows);
    EXPECT_EQ(form->horizontalSpacing(), 9);
    EXPECT_FALSE(form->property("tandraLabelGap").isValid());
    tidyForms(nullptr);
}

TEST(TidyForms, AWrappingLabelCarriesTheGapOnTheFieldSide) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        QWidget root;
        root.setLayoutDirection(direction);
        auto* form = new QFormLayout(&root);
        form->setHorizontalSpacing(10);
        auto* label = new SizedLabel(90, &root);
        label->setWordWrap(true);
        label->setContentsMargins(0, 3, 0, 5);
        form->addRow(label, new QLineEdit(&root));
        tidyForms(&root);
        const QMargins expected =
            direction == Qt::RightToLeft ? QMargins(10, 3, 0, 5) : QMargins(0, 3, 10, 5);
        EXPECT_EQ(label->contentsMargins(), expected);
        EXPECT_EQ(label->minimumWidth(), 100);
        tidyForms(&root);
        EXPECT_EQ(label->minimumWidth(), 100);
    }
}

TEST(TidyForms, ShrinkableSpinBoxesFitASampleValue) {
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* whole = new QDoubleSpinBox(&root);
    whole->setDecimals(0);
    auto* percent = new QDoubleSpinBox(&root);
    percent->setDecimals(2);
    percent->setSuffix(QStringLiteral(" %"));
    auto* bare = new QSpinBox(&root);
    bare->setButtonSymbols(QAbstractSpinBox::NoButtons);
    bare->setPrefix(QStringLiteral("x"));
    auto* kept = new QSpinBox(&root);
    for (QAbstractSpinBox* box :
         {static_cast<QAbstractSpinBox*>(whole), static_cast<QAbstractSpinBox*>(percent),
          static_cast<QAbstractSpinBox*>(bare)}) {
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        layout->addWidget(box);
    }
    layout->addWidget(kept);
    const int keptBefore = kept->minimumWidth();
    tidyForms(&root);
    const int bar = root.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nullptr);
    const auto advance = [](const QWidget* w, const QString& text) {
        return QFontMetrics(w->font()).horizontalAdvance(text);
    };
    EXPECT_EQ(whole->minimumWidth(), bar + 18 + advance(whole, "8888"));
    EXPECT_EQ(percent->minimumWidth(), bar + 18 + advance(percent, "888.8 %"));
    EXPECT_EQ(bare->minimumWidth(), 18 + advance(bare, "x8888"));
    EXPECT_EQ(kept->minimumWidth(), keptBefore);
}

TEST(TidyForms, ComboBoxesShrinkToAboutSevenCharacters) {
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    const QString longText(60, QLatin1Char('w'));
    auto* free = new QComboBox(&root);
    free->addItem(longText);
    auto* fixed = new QComboBox(&root);
    fixed->addItem(longText);
    fixed->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* given = new QComboBox(&root);
    given->addItem(longText);
    given->setMinimumWidth(33);
    for (QComboBox* combo : {free, fixed, given}) {
        layout->addWidget(combo);
    }
    tidyForms(&root);
    const int seven = root.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, nullptr) +
                      7 * QFontMetrics(free->font()).averageCharWidth() + 24;
    EXPECT_EQ(free->minimumWidth(), std::min(free->sizeHint().width(), seven));
    EXPECT_EQ(fixed->minimumWidth(), 0);
    EXPECT_EQ(given->minimumWidth(), 33);
}

TEST(WrappedHeights, WrappedTextIsPinnedAndGoesStaleOnChange) {
    QWidget root;
    auto* label = new QLabel(QStringLiteral("Volume"), &root);
    label->setWordWrap(true);
    label->resize(240, 10);
    auto* box = new WrapCheckBox(QStringLiteral("Mute when the scene is off the air"), &root);
    box->resize(120, 10);
    auto* hidden = new QLabel(QStringLiteral("Zero"), &root);
    hidden->setWordWrap(true);
    hidden->resize(0, 10);
    EXPECT_EQ(wrappedSizeKey(label), "240|Volume");
    EXPECT_TRUE(wrappedHeightsStale(&root));
    fixWrappedHeights(&root);
    EXPECT_FALSE(wrappedHeightsStale(&root));
    EXPECT_EQ(label->height(), label->heightForWidth(240));
    EXPECT_EQ(box->height(), box->heightForWidth(120));
    EXPECT_FALSE(hidden->property("tandraWrappedSizedFor").isValid());
    label->resize(200, label->height());
    EXPECT_TRUE(wrappedHeightsStale(&root));
    fixWrappedHeights(&root);
    box->setText(QStringLiteral("Other"));
    EXPECT_TRUE(wrappedHeightsStale(&root));
    EXPECT_FALSE(wrappedHeightsStale(nullptr));
    QWidget plain;
    new QLabel(QStringLiteral("one line"), &plain);
    EXPECT_FALSE(wrappedHeightsStale(&plain));
}

TEST(FitWidgetToContents, TheDialogFitsItsContentWithinTheScreen) {
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    new TallContent(&dialog);
    layout->addWidget(dialog.findChild<TallContent*>());
    fitWidgetToContents(&dialog, 620);
    EXPECT_EQ(dialog.width(), std::min(620, area.width() - 32));
    EXPECT_EQ(dialog.height(), std::max(std::min(900, area.height() - 64), 200));
    dialog.resize(350, 100);
    fitWidgetToContents(&dialog, 0);
    EXPECT_EQ(dialog.width(), 350);
    dialog.resize(100, 100);
    fitWidgetToContents(&dialog, 0);
    EXPECT_EQ(dialog.width(), std::min(300, area.width() - 32));
    QWidget bare;
    bare.resize(50, 50);
    fitWidgetToContents(&bare, 620);
    EXPECT_EQ(bare.size(), QSize(50, 50));
}

TEST(ClearLayout, NestedLayoutsLoseAllTheirWidgets) {
    QWidget root;
    auto* outer = new QVBoxLayout(&root);
    QPointer<QLabel> top = new QLabel(QStringLiteral("top"), &root);
    outer->addWidget(top);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    QPointer<QLabel> inner = new QLabel(QStringLiteral("inner"), &root);
    row->addWidget(inner);
    root.show();
    clearLayout(outer);
    EXPECT_EQ(outer->count(), 0);
    EXPECT_TRUE(top->isHidden());
    EXPECT_TRUE(inner->isHidden());
    EXPECT_TRUE(eventually([&] { return top.isNull() && inner.isNull(); }));
    clearLayout(nullptr);
}

}  // namespace
}  // namespace tandra
