// An edit made in the inspector reaches the program's picture: a program projector drawn by the
// renderer (on llvmpipe) changes colour.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QColorDialog>
#include <QPointer>
#include <QPushButton>

#include "core/core_client.h"
#include "inspector/field_row.h"
#include "inspector/inspector_panel.h"
#include "inspector/tests/inspector_fixture.h"
#include "preview/projectors/projector_window.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"

namespace tandra {
namespace {

using testing_support::eventually;

class ProgramFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::openWithText(client);
        ASSERT_TRUE(client.transact("Empty text",
                                    QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                           {"node", testing_support::textSource},
                                                           {"key", "text"},
                                                           {"value", typedText("")}}}));
        ProjectorWindow::setContext(&client, [this] {
            preview.initGpu();
            return preview.renderer();
        });
        ASSERT_TRUE(ProjectorWindow::available()) << preview.gpuStatus().toStdString();
    }
    void TearDown() override { ProjectorWindow::setContext(nullptr, {}); }

    QColor centre(ProjectorWindow* window) {
        return window->grab().toImage().pixelColor(window->rect().center());
    }

    testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    CoreClient client;
    PreviewWidget preview{client};
};

TEST_F(ProgramFrame, AColourPickedInTheInspectorShowsOnAir) {
    QPointer<ProjectorWindow> window = ProjectorWindow::open(ProjectorKind::Program, {}, nullptr);
    ASSERT_TRUE(window);
    ASSERT_TRUE(testing_support::exposed(window));
    ASSERT_TRUE(eventually([&] { return centre(window) == QColor(255, 0, 0); }));
    InspectorPanel panel(client);
    panel.showItem(testing_support::redLayer);
    FieldRow* row = panel.sourceRow("color");
    ASSERT_NE(row, nullptr);
    row->swatch()->click();
    row->colorDialog()->setCurrentColor(QColor(0, 255, 0));
    row->colorDialog()->accept();
    EXPECT_TRUE(eventually([&] { return centre(window) == QColor(0, 255, 0); }));
    window->close();
}

}  // namespace
}  // namespace tandra
