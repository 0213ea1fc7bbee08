// The pack picker on the offscreen platform: which rows it lists, which is current, the search,
// the pictures the renderer draws for the rows, and the transitions bar's way into it.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>

#include "core/core_client.h"
#include "preview/preview_widget.h"
#include "preview/transition_bar.h"
#include "preview/transition_pack_picker.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

bool eventually(const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60000) {
            return false;
        }
        QTest::qWait(20);
    }
    return true;
}

QStringList packIds(bool layersOnly) {
    QStringList ids;
    for (const QJsonValue& value : CoreClient::transitionPack()) {
        if (!layersOnly || value.toObject().value("layers").toBool(false)) {
            ids << value.toObject().value("id").toString();
        }
    }
    return ids;
}

QStringList listedIds(const TransitionPackPicker& picker, bool shownOnly = false) {
    QStringList ids;
    for (int row = 0; row < picker.entryList()->count(); ++row) {
        const QListWidgetItem* item = picker.entryList()->item(row);
        if (!shownOnly || !item->isHidden()) {
            ids << item->data(TransitionPackPicker::PackIdRole).toString();
        }
    }
    return ids;
}

TEST(TransitionPackPicker, ALayersPickerListsOnlyTheTransitionsThatSuitLayers) {
    ASSERT_FALSE(packIds(false).isEmpty());
    ASSERT_LT(packIds(true).size(), packIds(false).size());
    TransitionPackPicker scenes(PackPickerMode::Scene, QString());
    TransitionPackPicker layers(PackPickerMode::Layer, QString());
    EXPECT_EQ(listedIds(scenes), packIds(false));
    EXPECT_EQ(listedIds(layers), packIds(true));
    EXPECT_EQ(layers.windowTitle(), "Show & hide from the pack");
}

TEST(TransitionPackPicker, OpensOnTheCurrentTransitionOrTheFirstRow) {
    const QStringList ids = packIds(false);
    const struct {
        const char* name;
        QString current;
        QString chosen;
    } cases[] = {
        {"a listed id", ids.at(ids.size() / 2), ids.at(ids.size() / 2)},
        {"an id not in the pack", "not-a-transition", ids.first()},
        {"no id", QString(), ids.first()},
    };
    for (const auto& c : cases) {
        TransitionPackPicker picker(PackPickerMode::Scene, c.current);
        EXPECT_EQ(picker.chosenId(), c.chosen) << c.name;
    }
}

TEST(TransitionPackPicker, ASearchShowsTheRowsHoldingEveryWordInAnyCase) {
    TransitionPackPicker picker(PackPickerMode::Scene, QString());
    const QJsonObject entry = CoreClient::transitionPack().at(3).toObject();
    const QString nameWord = entry.value("name").toString().split(' ').first();
    const QString authorWord = entry.value("author").toString().split(' ').first();
    QStringList expected;
    for (const QJsonValue& value : CoreClient::transitionPack()) {
        const QJsonObject e = value.toObject();
        const QString text = (e.value("name").toString() + ' ' + e.value("author").toString() +
                              ' ' + e.value("id").toString())
                                 .toLower();
        if (text.contains(nameWord.toLower()) && text.contains(authorWord.toLower())) {
            expected << e.value("id").toString();
        }
    }
    picker.setSearchText("  " + nameWord.toUpper() + "   " + authorWord.toLower() + " ");
    EXPECT_EQ(listedIds(picker, true), expected);
    EXPECT_TRUE(expected.contains(entry.value("id").toString()));
    EXPECT_EQ(picker.countLabel()->text(), QStringLiteral("%1 found").arg(expected.size()));
    // The first row was current and is hidden now: the first shown row takes its place.
    EXPECT_EQ(picker.chosenId(), expected.first());
    picker.setSearchText("no transition is called this");
    EXPECT_TRUE(listedIds(picker, true).isEmpty());
    EXPECT_EQ(picker.chosenId(), QString());
    picker.setSearchText(QString());
    EXPECT_EQ(listedIds(picker, true), packIds(false));
    EXPECT_EQ(picker.countLabel()->text(),
              QStringLiteral("%1 transitions").arg(packIds(false).size()));
}

TEST(TransitionPackPicker, ALayersPicturesHoldStillAtBothEnds) {
    const struct {
        int i;
        double progress;
    } cases[] = {{0, 0}, {1, 0}, {8, 8.0 / 15 * 1.3 - 0.15}, {14, 1}, {15, 1}};
    for (const auto& c : cases) {
        EXPECT_NEAR(packLayerProgress(c.i, 16), c.progress, 1e-12) << c.i;
    }
    EXPECT_NEAR(packLayerProgress(8, 16), 0.543, 1e-3);
}

// The renderer draws the shown rows' pictures while the picker is open.
TEST(TransitionPackPicker, TheRendererDrawsTheRowsPictures) {
    const QByteArray saved = qgetenv("TANDRA_PREVIEW");
    qunsetenv("TANDRA_PREVIEW");
    {
        CoreClient client;
        testing_support::openTwoScenes(client);
        PreviewWidget preview(client);
        setPackRenderer([&preview] {
            preview.initGpu();
            return preview.renderer();
        });
        ASSERT_NE(packRenderer(), nullptr) << preview.gpuStatus().toStdString();
        TransitionPackPicker picker(PackPickerMode::Scene, QString());
        picker.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
        QListWidgetItem* first = picker.entryList()->item(0);
        const qint64 fallback = first->icon().cacheKey();
        EXPECT_TRUE(eventually([&] { return first->icon().cacheKey() != fallback; }));
        const QImage frame = first->icon().pixmap(64, 36).toImage();
        EXPECT_FALSE(frame.isNull());
        setPackRenderer({});
    }
    qputenv("TANDRA_PREVIEW", saved);
}

TEST(TransitionPackPicker, TheBarsBrowseEntryMakesThePickedTransitionTheDefault) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    TransitionBar bar(client);
    QComboBox* box = bar.transitionBox();
    const int browse = box->findText(QString::fromUtf8("Browse the pack\u2026"));
    ASSERT_GE(browse, 0);
    const QString wanted = packIds(false).at(5);
    QTimer::singleShot(0, [wanted] {
        auto* picker = qobject_cast<TransitionPackPicker*>(QApplication::activeModalWidget());
        ASSERT_NE(picker, nullptr);
        for (int row = 0; row < picker->entryList()->count(); ++row) {
            if (picker->entryList()->item(row)->data(TransitionPackPicker::PackIdRole) == wanted) {
                picker->entryList()->setCurrentRow(row);
            }
        }
        picker->accept();
    });
    emit box->activated(browse);
    const QJsonObject chosen = client.readers().defaultTransition();
    EXPECT_EQ(chosen.value("type").toString(), "pack");
    EXPECT_EQ(chosen.value("id").toString(), wanted);
    // Cancelled, nothing changes.
    QTimer::singleShot(0, [] {
        if (auto* picker = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            picker->reject();
        }
    });
    emit box->activated(box->findText(QString::fromUtf8("Browse the pack\u2026")));
    EXPECT_EQ(client.readers().defaultTransition(), chosen);
}

}  // namespace
}  // namespace tandra
