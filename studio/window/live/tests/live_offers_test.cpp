// The questions asked while live when destinations change, word for word, with their accepting
// button as the default, and when hiding the vertical canvas is worth asking.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>

#include "testing/qt_printers.h"
#include "window/live/live_offers.h"

namespace tandra {
namespace {

QStringList offerButtonTexts(const QMessageBox& box) {
    QStringList texts;
    for (QAbstractButton* button : box.buttons()) {
        texts << button->text();
    }
    texts.sort();
    return texts;
}

TEST(LiveOffers, TheQuestionsSayExactlyThis) {
    struct Case {
        std::function<QPushButton*(QMessageBox&)> fill;
        QString title, text, informative, accept, reject;
    };
    const Case cases[] = {
        {[](QMessageBox& box) { return liveoffers::fillGoLiveNow(box, "Twitch and YouTube"); },
         "Go live now?", "Go live on Twitch and YouTube now?",
         "You're live. It starts beside what's already going out, which carries on as it is. "
         "Not now: it goes live with the rest next time.",
         "Go live now", "Not now"},
        {[](QMessageBox& box) { return liveoffers::fillTurnOnVertical(box, "Shorts", false); },
         "Vertical canvas", "Shorts sends the vertical canvas. Turn it on?",
         "It's a second, 1080 × 1920 canvas next to your horizontal one. Your scenes show on it "
         "fitted until you give them a vertical layout.",
         "Turn it on", "Not now"},
        {[](QMessageBox& box) { return liveoffers::fillTurnOnVertical(box, "Shorts", true); },
         "Vertical canvas", "Shorts sends the vertical canvas. Turn it on?",
         "Your vertical layouts were kept and come back as they were.", "Turn it on", "Not now"},
        {[](QMessageBox& box) { return liveoffers::fillHideVertical(box); }, "Vertical canvas",
         "No destination sends the vertical canvas now. Hide it?",
         "Hidden, it isn't rendered or shown. Its layouts are kept for when you turn it back on "
         "(Settings › Video).",
         "Hide it", "Keep it"},
    };
    for (const Case& c : cases) {
        QMessageBox box;
        QPushButton* accept = c.fill(box);
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(box.windowTitle(), c.title);
        EXPECT_EQ(box.text(), c.text);
        EXPECT_EQ(box.informativeText(), c.informative);
        ASSERT_NE(accept, nullptr);
        EXPECT_EQ(accept->text(), c.accept);
        EXPECT_EQ(box.defaultButton(), accept);
        EXPECT_EQ(box.buttonRole(accept), QMessageBox::AcceptRole);
        QStringList both{c.accept, c.reject};
        both.sort();
        EXPECT_EQ(offerButtonTexts(box), both);
    }
    EXPECT_EQ(liveoffers::noRaidText(), "None of the places you're live on can raid.");
}

TEST(LiveOffers, HidingTheVerticalCanvasIsAskedOnlyWhenNothingSavedSendsIt) {
    const QJsonArray mainOnly{QJsonObject{{"id", "a"}, {"canvas", "main"}}, QJsonObject{{"id", "b"}}};
    const QJsonArray withVertical{QJsonObject{{"id", "a"}},
                                  QJsonObject{{"id", "c"}, {"canvas", "vertical"}}};
    struct Case {
        bool active;
        QJsonArray platforms;
        bool asked;
    };
    const Case cases[] = {
        {true, mainOnly, true},
        {true, {}, true},
        {true, withVertical, false},
        {false, mainOnly, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(liveoffers::hideVerticalWorthAsking(c.active, c.platforms), c.asked)
            << c.active << " " << c.platforms.size();
    }
}

}  // namespace
}  // namespace tandra
