// The transition pack's chooser on the offscreen platform: which entries each side lists, the
// preselected row, the search over name, author and id, what Ok gives, and the thumbnails the
// renderer draws (on llvmpipe) between the two sample scenes and for an arriving layer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "preview/transitions/transition_pack_picker.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QStringList shownIds(const TransitionPackPicker& picker) {
    QStringList ids;
    const QListWidget* list = picker.entryList();
    for (int row = 0; row < list->count(); ++row) {
        if (!list->item(row)->isHidden()) {
            ids.append(list->item(row)->data(TransitionPackPicker::PackIdRole).toString());
        }
    }
    return ids;
}

QString currentId(const TransitionPackPicker& picker) {
    const QListWidgetItem* item = picker.entryList()->currentItem();
    return item ? item->data(TransitionPackPicker::PackIdRole).toString() : QString();
}

using testing_support::eventually;

// No renderer: the picker is a plain list (thumbnails have their own test below).
class PackPickerTest : public testing::Test {
  protected:
    void SetUp() override { setPackRenderer({}); }
};

TEST_F(PackPickerTest, EachSideListsItsEntries) {
    const QJsonArray pack = CoreClient::transitionPack();
    ASSERT_FALSE(pack.isEmpty());
    QStringList all;
    QStringList forLayers;
    for (const QJsonValue& value : pack) {
        all.append(value["id"].toString());
        if (value["layers"].toBool()) {
            forLayers.append(value["id"].toString());
        }
    }
    ASSERT_LT(forLayers.size(), all.size());  // the pack holds scene-only entries
    const TransitionPackPicker scenes(PackForScenes, QString());
    EXPECT_EQ(shownIds(scenes), all);
    EXPECT_EQ(scenes.windowTitle(), "Transition from the pack");
    EXPECT_EQ(scenes.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(), "Use");
    EXPECT_EQ(scenes.countLabel()->text(), QString("%1 transitions").arg(all.size()));
    EXPECT_EQ(scenes.searchEdit()->placeholderText(),
              QString("Search %1 transitions").arg(all.size()));
    const TransitionPackPicker layers(PackForLayers, QString());
    EXPECT_EQ(shownIds(layers), forLayers);
    EXPECT_EQ(layers.windowTitle(), "Show & hide from the pack");
    EXPECT_EQ(layers.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(),
              "Use for this layer");
    // "Circle open" by gre names its author and original in its tooltip.
    const QList<QListWidgetItem*> circleOpen =
        layers.entryList()->findItems("Circle open", Qt::MatchExactly);
    ASSERT_EQ(circleOpen.size(), 1);
    EXPECT_EQ(circleOpen.front()->toolTip(),
              "By gre, from gl-transitions (circleopen, MIT license)");
}

TEST_F(PackPickerTest, TheCurrentEntryIsPreselectedElseTheFirst) {
    struct Case {
        int mode;
        const char* current;
        bool first;
    };
    const Case cases[] = {
        {PackForScenes, "cube", false}, {PackForLayers, "swirl", false},
        {PackForLayers, "cube", true},  // not listed for layers
        {PackForScenes, "", true},      {PackForScenes, "no_such_pack", true},
    };
    for (const Case& c : cases) {
        const TransitionPackPicker picker(c.mode, c.current);
        const QString first =
            picker.entryList()->item(0)->data(TransitionPackPicker::PackIdRole).toString();
        EXPECT_EQ(currentId(picker), c.first ? first : QString(c.current)) << c.current;
    }
}

TEST_F(PackPickerTest, TheSearchMatchesEveryWordInAnyCase) {
    TransitionPackPicker picker(PackForScenes, "cube");
    picker.setSearchText("CIRCLE  Gre");
    EXPECT_EQ(shownIds(picker), QStringList{"circle_open"});
    EXPECT_EQ(picker.countLabel()->text(), "1 found");
    // The current row went out of sight: the first row shown takes its place.
    EXPECT_EQ(currentId(picker), "circle_open");
    picker.setSearchText("circle");
    EXPECT_EQ(shownIds(picker),
              (QStringList{"circle", "circle_crop", "circle_open", "zoom_in_circles"}));
    EXPECT_EQ(picker.countLabel()->text(), "4 found");
    EXPECT_EQ(currentId(picker), "circle_open");  // still shown, so still current
    picker.setSearchText("");
    EXPECT_EQ(shownIds(picker).size(), picker.entryList()->count());
    EXPECT_EQ(picker.countLabel()->text(),
              QString("%1 transitions").arg(picker.entryList()->count()));
}

TEST_F(PackPickerTest, OkGivesTheShownCurrentEntryOnly) {
    const auto pickWith = [](const QString& search, bool accept) {
        QTimer::singleShot(0, [search, accept] {
            auto* picker = qobject_cast<TransitionPackPicker*>(QApplication::activeModalWidget());
            ASSERT_NE(picker, nullptr);
            picker->setSearchText(search);
            if (accept) {
                picker->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            } else {
                picker->reject();
            }
        });
        return TransitionPackPicker::pick(nullptr, PackForScenes, "cube");
    };
    EXPECT_EQ(pickWith("", true), "cube");
    EXPECT_EQ(pickWith("doorway", true), "doorway");
    EXPECT_EQ(pickWith("doorway", false), "");
    EXPECT_EQ(pickWith("nothing is named this", true), "");
}

TEST(PackProgress, HoldsStillAtBothEnds) {
    struct Case {
        int i;
        double progress;
    };
    const Case cases[] = {{0, 0.0}, {1, 0.0}, {8, 8.0 / 15 * 1.3 - 0.15}, {14, 1.0}, {15, 1.0}};
    for (const Case& c : cases) {
        EXPECT_NEAR(packLayerProgress(c.i, 16), c.progress, 1e-9) << c.i;
    }
    EXPECT_NEAR(packLayerProgress(8, 16), 0.543, 0.001);
}

TEST(PackPaddedIcon, TheIconSitsInACentredSquareOfTheTile) {
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon padded = paddedIcon(QIcon(red), QSize(64, 36), 16, 1.0);
    const QImage normal = padded.pixmap(QSize(64, 36)).toImage();
    ASSERT_EQ(normal.size(), QSize(64, 36));
    EXPECT_EQ(normal.pixelColor(32, 18), QColor(Qt::red));
    EXPECT_EQ(normal.pixelColor(2, 18).alpha(), 0);
    EXPECT_EQ(normal.pixelColor(32, 2).alpha(), 0);
    EXPECT_TRUE(paddedIcon(QIcon(), QSize(64, 36), 16, 1.0).isNull());
}

// The renderer draws on llvmpipe; no native window is needed for thumbnails.
class PackThumbnails : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::openTwoScenes(client);
        preview = std::make_unique<PreviewWidget>(client);
        preview->initGpu();
        PreviewWidget* shown = preview.get();
        setPackRenderer([shown] { return shown->renderer(); });
        ASSERT_NE(packRenderer(), nullptr);
        ASSERT_TRUE(eventually([] {
            return !takeCoreString(core_gpu_status_text(packRenderer())).isEmpty();
        })) << "the renderer never started";
    }
    void TearDown() override {
        setPackRenderer({});
        preview.reset();
    }

    testing_support::PreviewDrawingSwitch onRenderer{nullptr};  // first: put back last
    CoreClient client;
    std::unique_ptr<PreviewWidget> preview;
};

QImage frameImage(const QIcon& icon) {
    return icon.pixmap(QSize(64, 36)).toImage().convertToFormat(QImage::Format_RGB32);
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
}

TEST_F(PackThumbnails, ASceneThumbnailGoesFromTheLeavingSceneToTheArrivingOne) {
    const ThemeManager& theme = ThemeManager::instance();
    auto* picker = TransitionPackPicker::open(nullptr, PackForScenes, "fade");
    ASSERT_TRUE(testing_support::exposed(picker));
    ASSERT_TRUE(eventually([] { return !packThumbnailFrames("s:fade").isEmpty(); }));
    const QList<QIcon> frames = packThumbnailFrames("s:fade");
    ASSERT_EQ(frames.size(), TransitionPackPicker::FrameCount);
    // Away from the letters: the corner shows the leaving card first and the arriving one last.
    EXPECT_TRUE(near(frameImage(frames.first()).pixelColor(3, 3), theme.color("color.surface")))
        << frameImage(frames.first()).pixelColor(3, 3).name().toStdString();
    EXPECT_TRUE(near(frameImage(frames.last()).pixelColor(3, 3), theme.color("color.accent")))
        << frameImage(frames.last()).pixelColor(3, 3).name().toStdString();
    // The row shows one of its own frames (the tick moves it on), no longer the fallback icon.
    const QListWidgetItem* row = picker->entryList()->findItems("Fade", Qt::MatchExactly).value(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(std::ranges::any_of(
        frames, [&](const QIcon& frame) { return frame.cacheKey() == row->icon().cacheKey(); }));
    picker->close();
}

TEST_F(PackThumbnails, ALayerThumbnailShowsTheSampleArrivingOverTheBackdrop) {
    const ThemeManager& theme = ThemeManager::instance();
    auto* picker = TransitionPackPicker::open(nullptr, PackForLayers, "fade");
    ASSERT_TRUE(testing_support::exposed(picker));
    ASSERT_TRUE(eventually([] { return !packThumbnailFrames("l:fade").isEmpty(); }));
    const QList<QIcon> frames = packThumbnailFrames("l:fade");
    ASSERT_EQ(frames.size(), TransitionPackPicker::FrameCount);
    // Inside the card, beside its letters.
    const QPoint onCard(14, 9);
    EXPECT_TRUE(
        near(frameImage(frames.first()).pixelColor(onCard), theme.color("color.preview.backdrop")));
    EXPECT_TRUE(near(frameImage(frames.last()).pixelColor(onCard), theme.color("color.accent")))
        << frameImage(frames.last()).pixelColor(onCard).name().toStdString();
    picker->close();
}

TEST_F(PackThumbnails, LayerFramesAreEvenlySpacedAndNeedTwo) {
    QImage card(32, 18, QImage::Format_RGBA8888);
    card.fill(QColor(0, 200, 0));
    EXPECT_TRUE(renderPackLayerFrames("fade", card, false, 1).isEmpty());
    const QList<QImage> arriving = renderPackLayerFrames("fade", card, false, 3);
    ASSERT_EQ(arriving.size(), 3);
    EXPECT_EQ(arriving[0].pixelColor(16, 9).alpha(), 0);
    EXPECT_NEAR(arriving[1].pixelColor(16, 9).alpha(), 128, 12);
    EXPECT_EQ(arriving[2].pixelColor(16, 9), QColor(0, 200, 0));
    const QList<QImage> leaving = renderPackLayerFrames("fade", card, true, 3);
    ASSERT_EQ(leaving.size(), 3);
    EXPECT_EQ(leaving[0].pixelColor(16, 9), QColor(0, 200, 0));
    EXPECT_EQ(leaving[2].pixelColor(16, 9).alpha(), 0);
    EXPECT_TRUE(renderPackLayerFrames("no_such_pack", card, false, 3).isEmpty());
}

}  // namespace
}  // namespace tandra
