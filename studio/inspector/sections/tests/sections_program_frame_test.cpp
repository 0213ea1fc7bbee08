// Sections' edits reach the program's picture: a program projector drawn by the renderer (on
// llvmpipe) shows an aurora's glow move to the edge picked in its section, and a text light up
// as a neon sign when its section turns the look on.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPointer>

#include <cmath>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/aurora/aurora_section.h"
#include "inspector/sections/aurora/renderer_aurora_probe.h"
#include "inspector/sections/neon/neon_sign_section.h"
#include "inspector/tests/inspector_fixture.h"
#include "preview/projectors/projector_window.h"
#include "preview/widget/preview_widget.h"
#include "testing/preview_switch.h"
#include "testing/qt_eventually.h"
#include "widgets/wrap_check_box.h"

namespace tandra {
namespace {

using testing_support::eventually;

const QString glow = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0a9");
const QString glowLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0a9");

bool nearRed(const QColor& colour) {
    return std::abs(colour.red() - 255) <= 8 && colour.green() <= 8 && colour.blue() <= 8;
}

class SectionsProgramFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openWithText(client);
        ProjectorWindow::setContext(&client, [this] {
            preview.initGpu();
            return preview.renderer();
        });
        ASSERT_TRUE(ProjectorWindow::available()) << preview.gpuStatus().toStdString();
        window = ProjectorWindow::open(ProjectorKind::Program, {}, nullptr);
        ASSERT_TRUE(window);
        ASSERT_TRUE(testing_support::exposed(window));
    }
    void TearDown() override {
        if (window) {
            window->close();
        }
        ProjectorWindow::setContext(nullptr, {});
    }
    QImage frame() const { return window->grab().toImage(); }
    // The colour a fraction of the way down the program picture, a tenth in from its left
    // (clear of the words in the middle).
    QColor down(double fraction) const {
        const QImage picture = frame();
        return picture.pixelColor(picture.width() / 10,
                                  static_cast<int>(fraction * (picture.height() - 1)));
    }

    testing_support::PreviewDrawingSwitch onRenderer{nullptr};
    CoreClient client;
    testing_support::TwoScenes ids;
    PreviewWidget preview{client};
    QPointer<ProjectorWindow> window;
};

TEST_F(SectionsProgramFrame, AnAurorasEdgePickedInItsSectionMovesItsGlow) {
    // The words (drawn over the whole canvas) out of the way: the red layer shows.
    ASSERT_TRUE(
        client.transact("Empty text", QJsonArray{QJsonObject{{"cmd", "set_property"},
                                                             {"node", testing_support::textSource},
                                                             {"key", "text"},
                                                             {"value", typedText("")}}}));
    ASSERT_TRUE(eventually([&] { return nearRed(down(0.02)) && nearRed(down(0.98)); }))
        << down(0.02).name().toStdString() << " " << down(0.98).name().toStdString();
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    QJsonObject layer = testing_support::fullLayer(ids.one, canvas, glowLayer, glow);
    QJsonObject item = layer.value("item").toObject();
    item.insert("scene_item_id", 3);
    layer.insert("item", item);
    ASSERT_TRUE(client.transact(
        "Aurora",
        QJsonArray{QJsonObject{
                       {"cmd", "create_source"},
                       {"id", glow},
                       {"type_id", "tandra.aurora"},
                       {"name", "Glow"},
                       {"props", QJsonObject{{"values", QJsonObject{{"edges", typedEnum("top")},
                                                                    {"intensity", typedFloat(1.0)},
                                                                    {"reach", typedFloat(0.3)}}}}}},
                   layer}));
    ASSERT_TRUE(eventually([&] { return !nearRed(down(0.02)) && nearRed(down(0.98)); }))
        << down(0.02).name().toStdString() << " " << down(0.98).name().toStdString();

    InspectorPanel panel(client);
    panel.sections().setAuroraProbe(rendererAuroraProbe([this] { return preview.renderer(); }));
    panel.showItem(glowLayer);
    QPointer<AuroraSection> section = panel.sections().aurora();
    ASSERT_TRUE(section);
    // Drawn on the renderer: the probe answers, so the status is no longer the waiting one.
    ASSERT_TRUE(eventually([&] {
        section->updateStatus();
        return section->status()->text() != "Shown once it's drawn";
    }));
    QComboBox* edges = section->edgesCombo();
    const int bottom = edges->findData(QStringLiteral("bottom"));
    edges->setCurrentIndex(bottom);
    emit edges->activated(bottom);
    EXPECT_TRUE(eventually([&] { return nearRed(down(0.02)) && !nearRed(down(0.98)); }))
        << down(0.02).name().toStdString() << " " << down(0.98).name().toStdString();
}

TEST_F(SectionsProgramFrame, TurningTheNeonLookOnInItsSectionLightsTheWords) {
    // The words drawn plainly first: the picture settles and stays.
    QImage plain;
    ASSERT_TRUE(eventually([&] {
        const QImage now = frame();
        const bool settled = !plain.isNull() && now == plain;
        plain = now;
        return settled;
    }));
    InspectorPanel panel(client);
    panel.showItem(testing_support::textLayer);
    QPointer<NeonSignSection> section = panel.sections().neon();
    ASSERT_TRUE(section);
    section->lookCheck()->click();
    ASSERT_EQ(testing_support::valuesOf(client, testing_support::textSource)
                  .value("neon_sign")
                  .toObject()
                  .value("v"),
              QJsonValue(true));
    EXPECT_TRUE(eventually([&] { return frame() != plain; }));
}

}  // namespace
}  // namespace tandra
