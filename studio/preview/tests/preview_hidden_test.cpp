// The hidden preview on the offscreen platform, over settings in a scratch folder: every preview
// shows the placeholder instead of the canvas, the choice is stored, and a click on a preview
// brings them back without selecting what lies under the pointer.

#include <gtest/gtest.h>

#include <QPainter>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

// The placeholder over the whole of `widget`, drawn as the program monitor draws it too.
QImage placeholder(QWidget& widget) {
    QImage expected(widget.size() * widget.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(widget.devicePixelRatio());
    QPainter painter(&expected);
    paintPreviewHidden(&painter, QRectF(widget.rect()));
    return expected;
}

QColor canvasCentre(PreviewWidget& preview) {
    const QImage picture = preview.grab().toImage();
    return picture.pixelColor(
        (preview.canvasRect().center() * picture.devicePixelRatio()).toPoint());
}

TEST(PreviewHidden, ThePlaceholderStandsForEveryPreviewUntilAClickBringsThemBack) {
    QTemporaryDir folder;
    testing_support::keepSettingsIn(folder.path());
    CoreClient client;
    testing_support::openTwoScenes(client);
    PreviewWidget main(client);
    PreviewWidget vertical(client, nullptr, true);
    main.resize(400, 260);
    main.show();
    ASSERT_TRUE(testing_support::exposed(&main));
    ASSERT_EQ(canvasCentre(main), QColor(255, 0, 0));
    QSignalSpy changes(PreviewHiddenSignal::instance(), &PreviewHiddenSignal::changed);

    PreviewWidget::setPreviewHidden(true);
    PreviewWidget::setPreviewHidden(true);
    EXPECT_TRUE(PreviewWidget::previewHidden());
    EXPECT_TRUE(QSettings().value("preview/hidden").toBool());
    ASSERT_EQ(changes.count(), 1);  // told once, for the change only
    EXPECT_EQ(changes.at(0).at(0).toBool(), true);
    const QImage mainPicture = main.grab().toImage();
    EXPECT_EQ(mainPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied), placeholder(main));
    vertical.resize(200, 320);
    const QImage verticalPicture = vertical.grab().toImage();
    EXPECT_EQ(verticalPicture.convertToFormat(QImage::Format_ARGB32_Premultiplied),
              placeholder(vertical));
    EXPECT_NE(canvasCentre(main), QColor(255, 0, 0));

    // A click over the red layer only brings the previews back.
    QTest::mouseClick(&main, Qt::LeftButton, {}, main.canvasRect().center().toPoint());
    EXPECT_FALSE(PreviewWidget::previewHidden());
    EXPECT_FALSE(QSettings().value("preview/hidden").toBool());
    EXPECT_TRUE(main.selectedItem().isEmpty());
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toBool(), false);
    EXPECT_EQ(canvasCentre(main), QColor(255, 0, 0));
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// A preview nobody can see (hidden, or its window minimized) is obscured; shown again, it is not.
TEST(PreviewHidden, AMinimizedOrHiddenWindowObscuresThePreview) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    QWidget window;
    auto* preview = new PreviewWidget(client, &window);
    preview->resize(400, 260);
    window.resize(420, 280);
    window.show();
    ASSERT_TRUE(testing_support::exposed(&window));
    EXPECT_FALSE(preview->obscured());

    window.showMinimized();
    EXPECT_TRUE(testing_support::eventually([&] { return preview->obscured(); }));
    window.showNormal();
    EXPECT_TRUE(testing_support::eventually([&] { return !preview->obscured(); }));

    preview->hide();
    EXPECT_TRUE(preview->obscured());
    preview->show();
    EXPECT_FALSE(preview->obscured());
}

}  // namespace
}  // namespace tandra
