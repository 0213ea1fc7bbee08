// A source's picture drawn by the renderer (on llvmpipe) into our memory: the red colour source
// fills the thumbnail; no renderer, an empty size or an unknown source give a null image.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include "core/core_client.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "preview/widget/preview_widget.h"
#include "preview/presentation/source_thumbnail.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

TEST(SourceThumbnail, TheRendererDrawsTheSourceAlone) {
    const testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    CoreClient client;
    testing_support::openTwoScenes(client);
    const QString red = testing_support::redSource;
    EXPECT_TRUE(sourceThumbnail(nullptr, client.handle(), red, {}, QSize(64, 36)).isNull());
    {
        PreviewWidget preview(client);
        preview.initGpu();
        TandraRenderer* renderer = preview.renderer();
        ASSERT_NE(renderer, nullptr);
        testing_support::eventually(
            [&] { return !takeCoreString(core_gpu_status_text(renderer)).isEmpty(); });
        QImage picture;
        // The renderer answers once it shows the collection.
        testing_support::eventually([&] {
            picture = sourceThumbnail(renderer, client.handle(), red, {}, QSize(64, 36));
            return !picture.isNull();
        });
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(64, 36));
        EXPECT_EQ(picture.pixelColor(32, 18), QColor(255, 0, 0));
        EXPECT_TRUE(sourceThumbnail(renderer, client.handle(), red, {}, QSize(0, 100)).isNull());
        EXPECT_TRUE(sourceThumbnail(renderer, client.handle(),
                                    "0192f3a0-7a5e-7000-8000-00000000ffff", {}, QSize(64, 36))
                        .isNull());
        EXPECT_TRUE(sourceThumbnail(renderer, client.handle(), red,
                                    QJsonObject{{"without", "no such filter"}}, QSize(64, 36))
                        .isNull());
    }
}

}  // namespace
}  // namespace tandra
