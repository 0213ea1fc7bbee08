#pragma once
// Projector windows against a real renderer: the two picture scenes of studio_fixture.h in a
// folder of the test's own, a preview whose renderer the projectors share, and TANDRA_PREVIEW
// unset for the test's length so that the preview makes one.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/projectors/projector_window.h"
#include "testing/preview_switch.h"
#include "testing/studio_fixture.h"

namespace tandra::testing_support {

class ProjectorFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ids = openTwoPictureScenes(client, folder.path());
        ProjectorWindow::setContext(&client, [this] {
            preview.initGpu();
            return preview.renderer();
        });
        ASSERT_TRUE(ProjectorWindow::available()) << preview.gpuStatus().toStdString();
    }
    void TearDown() override { ProjectorWindow::setContext(nullptr, {}); }

    PreviewDrawingSwitch onRenderer{nullptr};  // first: put back only after the preview is gone
    QTemporaryDir folder;
    CoreClient client;
    TwoScenes ids;
    PreviewWidget preview{client};
};

}  // namespace tandra::testing_support
