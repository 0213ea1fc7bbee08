// The home-network question over a firewall of the test's own and its clock: when it shows, how
// long one answer of the firewall serves every prompt, what "Not now" keeps, the stalled search's
// blocked form, "Allow" run once however often it is clicked; and the core's own answers on this
// system, which keep it hidden.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <future>

#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "settings/home_network_prompt.h"
#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"
#include "testing/scratch_settings.h"

namespace tandra {
namespace {

const QString promptKey = QStringLiteral("ndi/firewall_not_now_output");

QPushButton* promptButton(const HomeNetworkPrompt& prompt, const QString& text) {
    for (QPushButton* button : prompt.findChildren<QPushButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

QString promptQuestion(const HomeNetworkPrompt& prompt) {
    return prompt.findChildren<QLabel*>().first()->text();
}

QLabel* promptCaption(const HomeNetworkPrompt& prompt) {
    return prompt.findChild<QLabel*>(QStringLiteral("Caption"));
}

// Every look at the firewall has ended and its answer reached the prompts.
void settlePrompts() {
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(testing_support::hangLimitMs));
    for (int turn = 0; turn < 5; ++turn) {
        QCoreApplication::processEvents();
    }
}

const QString asking = QStringLiteral("Allow Tandra Studio on your home network so NDI can find other PCs?");

class HomeNetwork : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(settings_.path());
        setFirewallAccess({.state =
                               [this] {
                                   ++looks_;
                                   return state_.load();
                               },
                           .allow = [this] { return allowReply(); },
                           .nowMs = [this] { return now_.load(); }});
    }
    void TearDown() override {
        settlePrompts();
        setFirewallAccess({});
        QSettings().clear();
    }
    virtual QJsonObject allowReply() {
        ++allows_;
        return reply_;
    }

    QTemporaryDir settings_;
    std::atomic<int> state_{1};
    std::atomic<int> looks_{0};
    std::atomic<int> allows_{0};
    std::atomic<qint64> now_{1'000'000};
    QJsonObject reply_{{"ok", true}};
};

TEST_F(HomeNetwork, AMissingPermissionIsAskedForUntilNotNow) {
    HomeNetworkPrompt first(promptKey);
    QSignalSpy changed(&first, &HomeNetworkPrompt::changed);
    first.offer();
    ASSERT_TRUE(testing_support::eventually([&] { return !first.isHidden(); }));
    EXPECT_EQ(promptQuestion(first), asking);
    EXPECT_FALSE(promptButton(first, "Not now")->isHidden());
    EXPECT_EQ(promptButton(first, "Allow")->objectName(), "Primary");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(looks_, 1);
    // A second offer on the same prompt does nothing, even after the firewall changed.
    state_ = 0;
    now_ += 60'000;
    first.offer();
    settlePrompts();
    EXPECT_FALSE(first.isHidden());
    EXPECT_EQ(looks_, 1);

    state_ = 1;
    QSignalSpy notNowChanged(&first, &HomeNetworkPrompt::changed);
    promptButton(first, "Not now")->click();
    EXPECT_TRUE(first.isHidden());
    EXPECT_EQ(notNowChanged.count(), 1);
    EXPECT_TRUE(QSettings().value(promptKey).toBool());
    // "Not now" holds in that place, not in another.
    HomeNetworkPrompt again(promptKey);
    again.offer();
    settlePrompts();
    EXPECT_TRUE(again.isHidden());
    EXPECT_EQ(looks_, 1) << "nothing asked for a place that said Not now";
    HomeNetworkPrompt elsewhere(QStringLiteral("ndi/firewall_not_now_source"));
    elsewhere.offer();
    ASSERT_TRUE(testing_support::eventually([&] { return !elsewhere.isHidden(); }));
}

TEST_F(HomeNetwork, OneAnswerServesEveryPromptForThirtySeconds) {
    const struct {
        qint64 age;
        bool looksAgain;
    } ages[] = {{0, false}, {29'999, false}, {30'000, true}, {45'000, true}};
    for (const auto& c : ages) {
        SCOPED_TRACE(c.age);
        setFirewallAccess({.state =
                               [this] {
                                   ++looks_;
                                   return state_.load();
                               },
                           .nowMs = [this] { return now_.load(); }});
        looks_ = 0;
        HomeNetworkPrompt looker(promptKey);
        looker.offer();
        settlePrompts();
        ASSERT_EQ(looks_, 1);
        now_ += c.age;
        HomeNetworkPrompt later(promptKey);
        later.offer();
        // A reused answer shows the prompt at once.
        EXPECT_EQ(!later.isHidden(), !c.looksAgain);
        settlePrompts();
        EXPECT_EQ(looks_, c.looksAgain ? 2 : 1);
        EXPECT_FALSE(later.isHidden());
    }
}

TEST_F(HomeNetwork, APermissionInPlaceOrNoAnswerShowsNothing) {
    for (const int state : {0, -1}) {
        SCOPED_TRACE(state);
        setFirewallAccess({.state =
                               [this] {
                                   ++looks_;
                                   return state_.load();
                               },
                           .nowMs = [this] { return now_.load(); }});
        state_ = state;
        HomeNetworkPrompt prompt(promptKey);
        QSignalSpy changed(&prompt, &HomeNetworkPrompt::changed);
        prompt.offer();
        settlePrompts();
        EXPECT_TRUE(prompt.isHidden());
        EXPECT_TRUE(changed.isEmpty());
    }
    // Known to be in place, an offer asks nothing and stays open for a later one.
    state_ = 0;
    looks_ = 0;
    HomeNetworkPrompt known(promptKey);
    HomeNetworkPrompt first(promptKey);
    first.searchStalled();
    settlePrompts();
    known.offer();
    settlePrompts();
    EXPECT_EQ(looks_, 1);
    state_ = 1;
    HomeNetworkPrompt other(promptKey);
    other.searchStalled();
    settlePrompts();
    known.offer();
    EXPECT_FALSE(known.isHidden()) << "offered again with the fresh answer";
}

TEST_F(HomeNetwork, AStalledSearchTellsOfABlockingRuleEvenAfterNotNow) {
    QSettings().setValue(promptKey, true);
    state_ = 2;
    HomeNetworkPrompt blocked(promptKey);
    blocked.offer();
    settlePrompts();
    EXPECT_TRUE(blocked.isHidden());
    blocked.searchStalled();
    ASSERT_TRUE(testing_support::eventually([&] { return !blocked.isHidden(); }));
    EXPECT_EQ(promptQuestion(blocked), "Windows Firewall is blocking Tandra Studio.");
    EXPECT_TRUE(promptButton(blocked, "Not now")->isHidden());
    // Once per prompt.
    blocked.searchStalled();
    settlePrompts();
    EXPECT_EQ(looks_, 1);

    // A missing permission is no blocking rule: after "Not now" it stays hidden.
    state_ = 1;
    HomeNetworkPrompt missing(promptKey);
    missing.searchStalled();
    settlePrompts();
    EXPECT_TRUE(missing.isHidden());
}

class HeldAllow : public HomeNetwork {
  protected:
    QJsonObject allowReply() override {
        ++allows_;
        released_.wait();
        return reply_;
    }
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
};

TEST_F(HeldAllow, AllowClickedTwiceRunsOnceAndSilencesEveryLaterOffer) {
    HomeNetworkPrompt prompt(promptKey);
    prompt.offer();
    ASSERT_TRUE(testing_support::eventually([&] { return !prompt.isHidden(); }));
    QSignalSpy changed(&prompt, &HomeNetworkPrompt::changed);
    QPushButton* allow = promptButton(prompt, "Allow");
    allow->click();
    allow->click();
    EXPECT_FALSE(allow->isEnabled());
    EXPECT_FALSE(promptButton(prompt, "Not now")->isEnabled());
    EXPECT_EQ(promptCaption(prompt)->text(), QString::fromUtf8("Windows will ask for your OK…"));
    EXPECT_FALSE(promptCaption(prompt)->isHidden());
    release_.set_value();
    ASSERT_TRUE(testing_support::eventually([&] { return prompt.isHidden(); }));
    EXPECT_EQ(allows_, 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(promptCaption(prompt)->isHidden());
    // Allowed, later offers anywhere stay silent and ask nothing.
    HomeNetworkPrompt later(QStringLiteral("ndi/firewall_not_now_source"));
    later.offer();
    settlePrompts();
    EXPECT_TRUE(later.isHidden());
    EXPECT_EQ(looks_, 1);
}

TEST_F(HeldAllow, ARefusedAllowSaysWhyAndCanBeTriedAgain) {
    reply_ = QJsonObject{{"cancelled", true}, {"error", "Windows didn't get permission, so nothing changed."}};
    release_.set_value();
    HomeNetworkPrompt prompt(promptKey);
    prompt.offer();
    ASSERT_TRUE(testing_support::eventually([&] { return !prompt.isHidden(); }));
    promptButton(prompt, "Allow")->click();
    ASSERT_TRUE(testing_support::eventually([&] { return promptButton(prompt, "Allow")->isEnabled(); }));
    EXPECT_EQ(promptCaption(prompt)->text(), "Windows didn't get permission, so nothing changed.");
    EXPECT_FALSE(prompt.isHidden());
    EXPECT_TRUE(promptButton(prompt, "Not now")->isEnabled());
    promptButton(prompt, "Allow")->click();
    settlePrompts();
    EXPECT_EQ(allows_, 2);
    // The answer stays as it was: another prompt still asks.
    HomeNetworkPrompt other(QStringLiteral("ndi/firewall_not_now_source"));
    other.offer();
    EXPECT_FALSE(other.isHidden());
}

// The core's own firewall entries on this system: port-filtering firewalls answer 0 when none
// runs and -1 otherwise, and the allow step answers a sentence without changing anything.
TEST(HomeNetworkOverTheCore, StaysHiddenAndShowsTheCoresSentenceWhenAsked) {
    QTemporaryDir settings;
    testing_support::keepSettingsIn(settings.path());
    setFirewallAccess({});
    const int answer = core_firewall_home_network_state();
    EXPECT_TRUE(answer == 0 || answer == -1) << answer;
    HomeNetworkPrompt prompt(promptKey);
    QSignalSpy changed(&prompt, &HomeNetworkPrompt::changed);
    prompt.offer();
    settlePrompts();
    EXPECT_TRUE(prompt.isHidden());
    EXPECT_TRUE(changed.isEmpty());

    // Shown by a firewall that says the permission is missing, "Allow" goes to the core.
    setFirewallAccess({.state = [] { return 1; }});
    HomeNetworkPrompt asked(QStringLiteral("ndi/firewall_not_now_source"));
    asked.offer();
    ASSERT_TRUE(testing_support::eventually([&] { return !asked.isHidden(); }));
    promptButton(asked, "Allow")->click();
    ASSERT_TRUE(testing_support::eventually([&] { return promptButton(asked, "Allow")->isEnabled(); }));
    const QString sentence =
        parseObject(takeCoreString(core_firewall_allow_home_network())).value("error").toString();
    EXPECT_FALSE(sentence.isEmpty());
    EXPECT_EQ(promptCaption(asked)->text(), sentence);
    EXPECT_FALSE(asked.isHidden());
    settlePrompts();
    setFirewallAccess({});
    QSettings().clear();
}

}  // namespace
}  // namespace tandra
