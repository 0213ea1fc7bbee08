// The inspector's sections fold by key, the choice is kept for every layer and the next start,
// and the form fits its labels and wrapped texts to its width.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "inspector/filters/filters_section.h"
#include "inspector/form_fit.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "testing/qt_eventually.h"
#include "testing/scratch_settings.h"
#include "theme/fold_header.h"
#include "theme/fold_sections.h"

namespace tandra {
namespace {

using testing_support::redLayer;
using testing_support::textLayer;

TEST(InspectorFolds, FoldingFiltersIsKeptForEveryLayerAndTheNextStart) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openWithText(client);
    {
        InspectorPanel panel(client);
        panel.resize(420, 900);
        panel.show();
        panel.showItem(redLayer);
        fold::FoldSections* folds = panel.foldSections();
        ASSERT_NE(folds->header("filters"), nullptr);
        ASSERT_NE(folds->header("layer"), nullptr);
        EXPECT_FALSE(folds->isFolded("filters"));
        FiltersSection* filters = panel.filtersSection();
        QWidget* body = folds->content("filters");
        ASSERT_NE(body, nullptr);
        EXPECT_FALSE(body->isHidden());
        folds->setFolded("filters", true);
        EXPECT_TRUE(body->isHidden());
        EXPECT_TRUE(QSettings().value("inspector/fold/filters").toBool());
        // Another layer's form folds its Filters too.
        panel.showItem(textLayer);
        ASSERT_NE(panel.filtersSection(), filters);
        EXPECT_TRUE(panel.foldSections()->header("filters")->isFolded());
        // Revealing the section unfolds it.
        panel.revealSection();
        EXPECT_FALSE(panel.foldSections()->isFolded("filters"));
        panel.foldSections()->setFolded("filters", true);
    }
    InspectorPanel next(client);
    next.showItem(redLayer);
    EXPECT_TRUE(next.foldSections()->header("filters")->isFolded());
    EXPECT_FALSE(next.foldSections()->header("layer")->isFolded());
}

TEST(InspectorFolds, TheFormsLabelsShareAColumnAndWrappedTextsFitTheirWidth) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    CoreClient client;
    testing_support::openWithText(client);
    InspectorPanel panel(client);
    panel.resize(380, 900);
    panel.show();
    panel.showItem(textLayer);
    // The refit runs on the next turn of the event loop.
    ASSERT_TRUE(testing_support::eventually([&] {
        for (QFormLayout* form : panel.findChildren<QFormLayout*>()) {
            if (form->property("tandraLabelGap").isValid()) {
                return true;
            }
        }
        return false;
    }));
    for (QFormLayout* form : panel.findChildren<QFormLayout*>()) {
        if (!form->property("tandraLabelGap").isValid()) {
            continue;
        }
        int width = -1;
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* item = form->itemAt(row, QFormLayout::LabelRole);
            auto* label = item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (label == nullptr || label->wordWrap()) {
                continue;
            }
            if (width < 0) {
                width = label->minimumWidth();
            }
            EXPECT_EQ(label->minimumWidth(), width) << label->text().toStdString();
        }
        EXPECT_EQ(form->horizontalSpacing(), 0);
    }
    // A wider panel sizes the wrapped texts again for their new width.
    QLabel* wrapped = nullptr;
    for (QLabel* label : panel.findChildren<QLabel*>()) {
        if (label->wordWrap() && label->isVisible() && label->width() > 0 &&
            label->property("tandraWrappedSizedFor").isValid()) {
            wrapped = label;
            break;
        }
    }
    ASSERT_NE(wrapped, nullptr);
    const QString before = wrapped->property("tandraWrappedSizedFor").toString();
    panel.resize(700, 900);
    // It ends sized for the width it has once the form has taken its new width.
    EXPECT_TRUE(testing_support::eventually([&] {
        const QString now = wrapped->property("tandraWrappedSizedFor").toString();
        return now != before && now.startsWith(QString::number(wrapped->width()) + "|");
    }));
}

TEST(InspectorFolds, ADeviceListsPopupShowsItsLongestNameUpTo640Pixels) {
    QComboBox combo;
    combo.setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    combo.addItem(QStringLiteral("Default microphone (follows your system)"));
    combo.addItem(QStringLiteral("USB"));
    widenPopup(&combo);
    const int widest = combo.fontMetrics().horizontalAdvance(combo.itemText(0));
    EXPECT_EQ(combo.view()->minimumWidth(), std::min(widest + 48, 640));
    combo.addItem(QString(400, QChar('M')));
    widenPopup(&combo);
    EXPECT_EQ(combo.view()->minimumWidth(), 640);
    widenPopup(nullptr);
}

}  // namespace
}  // namespace tandra
