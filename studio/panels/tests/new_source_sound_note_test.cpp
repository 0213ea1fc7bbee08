// A source the panel adds with sound is noted for the mixer's question about its audio, before its
// batch goes; a camera's sound is its device's and is not.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "core/core_client.h"
#include "mixer/newsource/new_source_audio.h"
#include "panels/add_request.h"
#include "panels/layers_panel.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

// The id of the newest source of the collection.
QString newestSource(CoreClient& client) {
    const QJsonArray sources = client.readers().collection().value("sources").toArray();
    return sources.isEmpty() ? QString() : sources.last().toObject().value("id").toString();
}

TEST(NewSourceSoundNote, AMicrophoneIsNotedAndACameraIsNot) {
    CoreClient client;
    testing_support::openTwoScenes(client);
    LayersPanel panel(client);

    ASSERT_TRUE(panel.addSource(microphoneRequest(client.readers(), "usb-mic", "Studio mic")));
    const QString mic = newestSource(client);
    ASSERT_FALSE(mic.isEmpty());
    EXPECT_TRUE(newSourceAudio().pendingOrder().contains(mic));

    ASSERT_TRUE(panel.addSource(cameraRequest(client.readers(), "/dev/video7", "Desk cam")));
    const QString camera = newestSource(client);
    ASSERT_NE(camera, mic);
    EXPECT_FALSE(newSourceAudio().pendingOrder().contains(camera));
}

}  // namespace
}  // namespace tandra
