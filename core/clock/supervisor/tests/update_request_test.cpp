#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "clock/supervisor/update_request.h"
#include "json/write.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

class FakeUpdater : public Updater {
  public:
    UpdaterStatus now;
    std::vector<std::string> calls;
    std::optional<UpdaterError> install_error;
    std::expected<InstallAction, UpdaterError> action =
        InstallAction{install_actions::Relaunch{"/opt/tandra/tandra"}};

    UpdaterStatus status() const override { return now; }
    void start_check() override { calls.push_back("check"); }
    bool working() const override { return false; }
    void wait_while_working(std::chrono::milliseconds limit) override {
        calls.push_back("wait " + std::to_string(limit.count()));
    }
    void cancel() override { calls.push_back("cancel"); }
    std::expected<void, UpdaterError> install(bool now_flag,
                                              std::optional<std::string> busy) override {
        calls.push_back(std::string(now_flag ? "install_now" : "install") + " " +
                        busy.value_or("-"));
        if (install_error) {
            return std::unexpected(*install_error);
        }
        return {};
    }
    std::expected<InstallAction, UpdaterError> apply() override { return action; }
};

struct Fixture {
    FakeUpdater updater;
    std::optional<std::string> busy;
    int notified = 0;
    UpdateRequestContext context{&updater, [this] { return busy; }, "https://updates.example/",
                                 [this] { ++notified; }};
    std::string ask(std::string_view request, std::string_view data = "") {
        return compact(answer_update_request(context, request, data));
    }
};

TEST(UpdateRequest, TheStatusHasEveryMemberInKeyOrder) {
    Fixture f;
    f.updater.now.current_version = "1.4.0";
    f.updater.now.channel = "stable";
    f.updater.now.package = "appimage";
    f.updater.now.progress = std::numeric_limits<double>::infinity();
    EXPECT_EQ(f.ask("status"),
              R"({"base":"https://updates.example/","busy":null,"channel":"stable",)"
              R"("current_version":"1.4.0","date":null,"downloaded_bytes":0,"earlier":[],)"
              R"("earlier_more":0,"error":null,"error_kind":null,"install_pending":false,)"
              R"("last_checked_ms":null,"latest":null,"notes":null,"package":"appimage",)"
              R"("progress":null,"ready_path":null,"replaces_withdrawn":false,"sequence":0,)"
              R"("size":null,"state":"idle","updates_itself":false,"version":null,)"
              R"("waiting_for":null})");
    f.updater.now.state = UpdateState::available;
    f.updater.now.earlier = {{"1.3.9", "2026-11-01", "Fixes"}};
    f.updater.now.error_kind = UpdateErrorKind::no_channel;
    f.busy = "recording";
    const std::string text = f.ask("status");
    EXPECT_NE(text.find(R"("busy":"recording")"), std::string::npos);
    EXPECT_NE(text.find(R"("earlier":[{"date":"2026-11-01","notes":"Fixes","version":"1.3.9"}])"),
              std::string::npos);
    EXPECT_NE(text.find(R"("error_kind":"no_channel")"), std::string::npos);
    EXPECT_NE(text.find(R"("state":"available")"), std::string::npos);
}

TEST(UpdateRequest, WaitsAreReadAsMillisecondsAndCapped) {
    struct Case {
        std::string data;
        int64_t ms;
    };
    const Case cases[] = {{"", 30000},     {"+", 30000},   {"250", 250},  {"+250", 250},
                          {"12a", 30000},  {"90000", 60000}, {"-5", 30000}, {"++5", 30000},
                          {"99999999999999999999999", 30000}, {"0", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(update_wait_limit(c.data).count(), c.ms) << c.data;
    }
    Fixture f;
    f.ask("check_wait", "250");
    EXPECT_EQ(f.updater.calls, (std::vector<std::string>{"check", "wait 250"}));
    EXPECT_EQ(f.notified, 1);
}

TEST(UpdateRequest, InstallsAreRefusedWithTheirKinds) {
    Fixture f;
    std::string nothing = f.ask("install");
    EXPECT_NE(nothing.find(R"("error":"There's no update to install: check for updates first",)"
                           R"("error_kind":"install")"),
              std::string::npos)
        << nothing;
    EXPECT_NE(nothing.find(R"("refused":true)"), std::string::npos);
    EXPECT_TRUE(f.updater.calls.empty());

    f.updater.now.version = "1.5.0";
    f.busy = "live";
    EXPECT_EQ(f.ask("install").find("refused"), std::string::npos);
    EXPECT_EQ(f.updater.calls.back(), "install live");
    EXPECT_EQ(f.notified, 1);

    f.updater.install_error = UpdaterError{UpdateErrorKind::busy, "Studio is live"};
    std::string refused = f.ask("install_now");
    EXPECT_NE(refused.find(R"("error":"Studio is live","error_kind":"busy")"), std::string::npos);
    EXPECT_EQ(f.notified, 1);  // a refusal changes nothing

    // Downloading or ready: the status as it is, nothing started.
    f.updater.now.state = UpdateState::downloading;
    f.updater.calls.clear();
    EXPECT_EQ(f.ask("install").find("refused"), std::string::npos);
    EXPECT_TRUE(f.updater.calls.empty());
}

TEST(UpdateRequest, ApplyAnswersTheInstallActionOrItsError) {
    Fixture f;
    EXPECT_EQ(f.ask("apply"), R"({"error":"No update is downloaded yet","error_kind":"install"})");
    f.updater.now.state = UpdateState::ready;
    EXPECT_EQ(f.ask("apply"), R"({"action":"relaunch","path":"/opt/tandra/tandra"})");
    f.updater.action = InstallAction{install_actions::DmgSwap{"/h", {"-a", "b"}, "/u.dmg"}};
    EXPECT_EQ(f.ask("apply"), R"({"action":"dmg_swap","args":["-a","b"],"dmg":"/u.dmg","path":"/h"})");
    f.updater.action = std::unexpected(UpdaterError{UpdateErrorKind::integrity, "bad sum"});
    EXPECT_EQ(f.ask("apply"), R"({"error":"bad sum","error_kind":"integrity"})");
}

TEST(UpdateRequest, UnknownAndUnsetUpRequestsAnswerErrors) {
    Fixture f;
    EXPECT_EQ(f.ask("reboot"), R"({"error":"unknown update request reboot"})");
    EXPECT_EQ(f.ask("\xFF"), R"({"error":"unknown update request "})");
    UpdateRequestContext none{nullptr, [] { return std::optional<std::string>(); }, "", [] {}};
    EXPECT_EQ(compact(answer_update_request(none, "status", "")),
              R"({"error":"updates aren't set up yet"})");
}

}  // namespace
}  // namespace tandra
