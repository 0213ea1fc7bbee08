// A source's edge colour, palette and a saved region of it, as the renderer (on llvmpipe)
// answers them for the red colour source: the front end's conversions over the real answers.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/presentation/source_looks.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

TEST(SourceLooks, TheRenderersAnswersForTheRedSource) {
    const testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString red = testing_support::redSource;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // Without a renderer nothing is found and nothing is touched.
    QColor colour(1, 2, 3);
    double figure = 7;
    SourcePalette palette{{QColor(9, 9, 9), 0.5}};
    int height = 11;
    EXPECT_FALSE(sourceSceneColor(nullptr, client.handle(), red, &colour, &figure));
    EXPECT_EQ(sourcePalette(nullptr, red, &palette), -1);
    EXPECT_FALSE(saveSourceRegion(nullptr, red, QRectF(0, 0, 1, 1), folder.filePath("a.png"),
                                  &height));
    EXPECT_EQ(colour, QColor(1, 2, 3));
    EXPECT_EQ(figure, 7);
    EXPECT_EQ(palette.size(), 1);
    EXPECT_EQ(height, 11);

    PreviewWidget preview(client);
    preview.initGpu();
    TandraRenderer* renderer = preview.renderer();
    ASSERT_NE(renderer, nullptr);
    // The renderer answers once it shows the collection.
    testing_support::eventually([&] { return sourcePalette(renderer, red, &palette) == 1; });
    ASSERT_EQ(palette.size(), 1);
    EXPECT_EQ(palette.front().first, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(palette.front().second, 1.0);

    ASSERT_TRUE(sourceSceneColor(renderer, client.handle(), red, &colour, &figure));
    EXPECT_EQ(colour, QColor(255, 0, 0));
    EXPECT_DOUBLE_EQ(figure, 1.0) << "all of the edge holds it";
    EXPECT_TRUE(sourceSceneColor(renderer, client.handle(), red, nullptr, nullptr));
    EXPECT_FALSE(sourceSceneColor(renderer, nullptr, red, &colour, &figure)) << "no core";

    const QString path = folder.filePath("regions/red.png");
    ASSERT_TRUE(saveSourceRegion(renderer, red, QRectF(0.5, 0.5, 0.5, 0.5), path, &height));
    EXPECT_GT(height, 0);
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixelColor(saved.width() / 2, saved.height() / 2), QColor(255, 0, 0));

    struct Share {
        double share, tolerance;
    };
    for (const Share& c : {Share{1.0, 0.4}, Share{0.5, 0.6}, Share{0.0, 0.8}, Share{-1, 0.8},
                           Share{2, 0.4}}) {
        EXPECT_DOUBLE_EQ(suggestedKeyTolerance(c.share), c.tolerance) << c.share;
    }

    struct Refusal {
        const char* why;
        QString path;
    };
    const Refusal refusals[] = {
        {"not a PNG file", folder.filePath("red.jpg")},
        {"a folder that is a file", path + "/under.png"},
    };
    for (const Refusal& r : refusals) {
        int untouched = 77;
        EXPECT_FALSE(saveSourceRegion(renderer, red, QRectF(0, 0, 1, 1), r.path, &untouched))
            << r.why;
        EXPECT_EQ(untouched, 77) << r.why;
    }
}

}  // namespace
}  // namespace tandra
