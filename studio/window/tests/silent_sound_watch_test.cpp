// The silent-stream warning while live: once after 10 seconds of a stream whose only sound waits
// for its applications, again only after the stream ended or the sound came back; and the
// verdict over a real core.

#include <gtest/gtest.h>

#include "core/core_client.h"
#include "mixer/silent_sound.h"
#include "window/silent_sound_watch.h"

namespace tandra {
namespace {

TEST(SilentSoundWatch, WarnsOnceAfterTenSilentSecondsOfALiveStream) {
    bool live = true;
    bool silent = true;
    qint64 now = 0;
    QStringList toasts;
    SilentSoundWatch watch({.live = [&] { return live; },
                            .verdict =
                                [&] {
                                    silentsound::Verdict verdict;
                                    verdict.silent = silent;
                                    if (silent) {
                                        verdict.waiting = {{"Game audio", "Spotify"}};
                                    }
                                    return verdict;
                                },
                            .toast =
                                [&](const QString& text, int msec) {
                                    EXPECT_EQ(msec, 15000);
                                    toasts.append(text);
                                },
                            .clock = [&] { return now; }},
                           nullptr);
    for (now = 0; now <= 9000; now += 1000) {
        watch.check();
    }
    EXPECT_TRUE(toasts.isEmpty());
    now = 10000;
    watch.check();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.at(0).endsWith(silentsound::hint()));
    EXPECT_TRUE(toasts.at(0).contains("Game audio"));
    for (now = 11000; now <= 30000; now += 1000) {
        watch.check();
    }
    EXPECT_EQ(toasts.size(), 1);
    // The end of the stream counts again from the next silence.
    live = false;
    watch.check();
    live = true;
    for (now = 31000; now <= 40000; now += 1000) {
        watch.check();
    }
    EXPECT_EQ(toasts.size(), 1);
    now = 41000;
    watch.check();
    EXPECT_EQ(toasts.size(), 2);
    // Sound that plays ends the stretch.
    silent = false;
    watch.check();
    silent = true;
    for (now = 42000; now <= 51000; now += 1000) {
        watch.check();
    }
    EXPECT_EQ(toasts.size(), 2);
    now = 52000;
    watch.check();
    EXPECT_EQ(toasts.size(), 3);
}

TEST(SilentSoundWatch, NothingIsSaidWhileNotLive) {
    int toasts = 0;
    qint64 now = 0;
    SilentSoundWatch watch({.live = [] { return false; },
                            .verdict = [] { return silentsound::Verdict{.silent = true}; },
                            .toast = [&](const QString&, int) { ++toasts; },
                            .clock = [&] { return now; }},
                           nullptr);
    for (now = 0; now <= 30000; now += 1000) {
        watch.check();
    }
    EXPECT_EQ(toasts, 0);
    EXPECT_TRUE(SilentSoundWatch::warningText({}).isEmpty());
}

TEST(SilentSoundWatch, AnEmptyCollectionIsNotSilentForWaiting) {
    CoreClient client;
    QString error;
    ASSERT_TRUE(client.open(QString(), &error)) << error.toStdString();
    EXPECT_FALSE(silentsound::now(client).silent);
}

}  // namespace
}  // namespace tandra
