// The life of plug-in instances in the real host: creation and its refusals, updates and sizes,
// buttons, texts, secrets, windows and the orderly stop, as the studio's link sees them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/shared/shared_memory.h"
#include "plugin/windows/window.h"
#include "support/host_session.h"

namespace tandra::plugin_host {
namespace {

using namespace host_testing;
using ::testing::ElementsAre;
using ::testing::StartsWith;

TEST(Instances, AreRefusedUntilThePluginIsLoaded) {
    HostSession host;
    host.greet();
    ASSERT_TRUE(host.send(protocol::CreateInstance{1, "pattern", "{}"}));
    auto refused = host.next_of<protocol::InstanceFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, (protocol::InstanceFailed{1, "the plugin isn't loaded"}));
}

struct CreateCase {
    const char* type;
    const char* values;
    const char* refusal;
};

TEST(Instances, RefuseACreationWithItsReasonAndKeepNothingOfIt) {
    HostSession host;
    host.start_sample();
    const CreateCase cases[] = {
        {"nosuch", "{}", "Sample has no source type \"nosuch\""},
        {"pattern", "{", "its properties aren't JSON: "},
        {"pattern", R"({"mode":{"t":"enum","v":"refuse"}})",
         "create() returned -32012 (already_exists)"},
        {"pattern", R"({"width":{"t":"int","v":0}})",
         "size() said 0x32; a source is 1 to 16384 pixels each way"},
        {"pattern", R"({"height":{"t":"int","v":16385}})",
         "size() said 64x16385; a source is 1 to 16384 pixels each way"},
    };
    for (const CreateCase& c : cases) {
        ASSERT_TRUE(host.send(protocol::CreateInstance{7, c.type, c.values}));
        auto refused = host.next_of<protocol::InstanceFailed>();
        ASSERT_TRUE(refused) << c.values;
        EXPECT_EQ(refused->instance, 7u);
        EXPECT_THAT(refused->reason, StartsWith(c.refusal)) << c.values;
    }
    // A size refused after creation destroyed the instance once; the id is free again.
    EXPECT_EQ(host.next_log("destroyed"), "destroyed 7");
    ASSERT_TRUE(host.send(protocol::CreateInstance{7, "pattern", "[1, 2]"}));
    auto created = host.next_of<protocol::InstanceCreated>();
    ASSERT_TRUE(created);
    EXPECT_EQ(*created, (protocol::InstanceCreated{7, 64, 32}));
    ASSERT_TRUE(host.send(protocol::CreateInstance{7, "pattern", "{}"}));
    auto again = host.next_of<protocol::InstanceFailed>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->reason, "that instance already exists");
}

TEST(Instances, UpdatesReportANewSizeAfterTheirError) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{3, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    // Unchanged size, no answer; a changed one, an answer; a failing update still sizes.
    ASSERT_TRUE(host.send(protocol::UpdateInstance{3, R"({"shade":{"t":"int","v":9}})"}));
    ASSERT_TRUE(host.send(protocol::UpdateInstance{3, R"({"width":{"t":"int","v":100}})"}));
    auto resized = host.next_of<protocol::SourceSize>();
    ASSERT_TRUE(resized);
    EXPECT_EQ(*resized, (protocol::SourceSize{3, 100, 32}));
    ASSERT_TRUE(host.send(protocol::UpdateInstance{
        3, R"({"mode":{"t":"enum","v":"refuse"},"height":{"t":"int","v":50}})"}));
    auto error = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "update() returned -32021 (busy)");
    auto after = host.next_of<protocol::SourceSize>();
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, (protocol::SourceSize{3, 64, 50}));
    ASSERT_TRUE(host.send(protocol::UpdateInstance{3, "{"}));
    auto bad = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(bad);
    EXPECT_THAT(bad->reason, StartsWith("its properties aren't JSON: "));
    // An audio filter is 1 x 1 without a size call.
    ASSERT_TRUE(host.send(protocol::CreateInstance{4, "gain", "{}"}));
    auto filter = host.next_of<protocol::InstanceCreated>();
    ASSERT_TRUE(filter);
    EXPECT_EQ(*filter, (protocol::InstanceCreated{4, 1, 1}));
}

TEST(Instances, PressButtonsOnlyAndReportAFailedPress) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{2, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{2, "shade"}));  // not a button: nothing happens
    ASSERT_TRUE(host.send(protocol::PressButton{2, "nosuch"}));
    ASSERT_TRUE(host.send(protocol::PressButton{2, "press"}));  // a button inside a group
    EXPECT_EQ(host.next_log("pressed"), "pressed press");
    EXPECT_THAT(host.logs, ::testing::Not(::testing::Contains(StartsWith("pressed shade"))));
    ASSERT_TRUE(host.send(protocol::UpdateInstance{2, R"({"fail":{"t":"bool","v":true}})"}));
    ASSERT_TRUE(host.send(protocol::PressButton{2, "press"}));
    auto error = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, (protocol::InstanceError{2, "interact() returned -32021 (busy)"}));
}

TEST(Secrets, AreAskedOfTheStudioAndAnsweredThroughTheReader) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{8, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{8, "secret"}));
    auto request = host.next_of<protocol::SecretRequest>();
    ASSERT_TRUE(request);
    EXPECT_EQ(*request, (protocol::SecretRequest{1, 8, "token"}));
    ASSERT_TRUE(host.send(protocol::SecretReply{99, true, "not this one"}));
    ASSERT_TRUE(host.send(protocol::SecretReply{1, true, "hunter2"}));
    EXPECT_EQ(host.next_log("secret"), "secret 0 hunter2");
    ASSERT_TRUE(host.send(protocol::PressButton{8, "secret"}));
    auto second = host.next_of<protocol::SecretRequest>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->request, 2u);
    ASSERT_TRUE(host.send(protocol::SecretReply{2, false, ""}));
    EXPECT_EQ(host.next_log("secret"), "secret -32011 ");
}

TEST(Secrets, TimeOutWhenTheStudioDoesNotAnswer) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{8, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{8, "secret"}));
    auto request = host.next_of<protocol::SecretRequest>();
    ASSERT_TRUE(request);
    EXPECT_EQ(host.next_log("secret"), "secret -32022 ");
    // The late answer is dropped; the host goes on.
    ASSERT_TRUE(host.send(protocol::SecretReply{request->request, true, "late"}));
    ASSERT_TRUE(host.send(protocol::PressButton{8, "press"}));
    EXPECT_EQ(host.next_log("pressed"), "pressed press");
}

TEST(Texts, ReachTheInstanceInMessageOrder) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{9, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::NodeRenamed{9, "n1", "Old", "New"}));
    ASSERT_TRUE(host.send(protocol::NodeRemoved{9, "n2"}));
    ASSERT_TRUE(host.send(protocol::NodeRemoved{77, "nobody"}));  // no such instance: nothing
    EXPECT_EQ(host.next_log("text"), "texts n1|Old|New");
    EXPECT_EQ(host.next_log("text"), "text n2");
    ASSERT_TRUE(host.send(protocol::SetActive{9, true}));
    ASSERT_TRUE(host.send(protocol::SetActive{9, false}));
    EXPECT_EQ(host.next_log("active"), "active");
    EXPECT_EQ(host.next_log("inactive"), "inactive");
}

TEST(Windows, OpenInTheStudioWithADescriptionItReads) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{6, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{6, "window"}));
    auto opened = host.next_of<protocol::OpenWindow>();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->instance, 6u);
    EXPECT_EQ(opened->window, "pads");
    EXPECT_THAT(opened->description,
                StartsWith(R"({"title":"Pads","width":400,"height":300,"modal":false,"schema":)"));
    auto window = plugin::parse_window_description(opened->window, opened->description);
    ASSERT_TRUE(window) << window.error().message;
    EXPECT_EQ(window->schema.props.at(0).key, "gain");
    EXPECT_EQ(host.next_log("window"), "window 0");
}

TEST(Windows, TakeTheStudiosValuesEventsAndPreviews) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{6, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{6, "window"}));
    ASSERT_TRUE(host.next_of<protocol::OpenWindow>());
    // Values merged over the window's own; unknown keys refuse the whole update.
    ASSERT_TRUE(host.send(protocol::WindowValues{6, "pads", R"({"nosuch":{"t":"bool","v":true}})"}));
    ASSERT_TRUE(host.send(protocol::WindowValues{6, "pads", R"( {"gain":{"t":"float","v":0.75}} )"}));
    EXPECT_EQ(host.next_log("window update"), "window update pads gain 0.750000");
    // A button of the window, a pointer on its preview, and the window closed.
    ASSERT_TRUE(host.send(protocol::WindowEvent{6, "pads", "reset", 1, 0, 0, 0}));
    ASSERT_TRUE(host.send(protocol::WindowEvent{6, "pads", "gain", 1, 0, 0, 0}));  // no button
    ASSERT_TRUE(host.send(protocol::WindowEvent{6, "pads", "view", 3, 1.0, 0.5, 7}));
    EXPECT_EQ(host.next_log("window event"), "window event 1 pads reset 0.000000 0");
    EXPECT_EQ(host.next_log("window event"), "window event 3 pads view 1.000000 7");

    // A preview of the window's view under an id of its own.
    auto slots = plugin::make_shared_memory(64 * 4 * 32);
    ASSERT_TRUE(slots);
    const int descriptors[] = {slots->fd()};
    ASSERT_TRUE(host.send(protocol::OpenPreview{6, "pads", "gain", 40}));  // not the preview
    ASSERT_TRUE(host.send(protocol::OpenPreview{6, "pads", "view", 41}));
    ASSERT_TRUE(host.send(protocol::FrameSlots{41, 1, 64, 32, 0, 0, 0, {{0, 256, 0, 0}}},
                          descriptors));
    ASSERT_TRUE(host.send(protocol::RenderFrame{41, 1, 0, 1, 0, 0, 0.03, 30}));
    auto done = host.next_of<protocol::FrameDone>();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->instance, 41u);
    EXPECT_EQ(slots->data()[0], 0x5A);
    EXPECT_EQ(host.next_log("preview"), "preview pads view");
    ASSERT_TRUE(host.send(protocol::FrameSlots{40, 1, 64, 32, 0, 0, 0, {{0, 256, 0, 0}}},
                          descriptors));
    ASSERT_TRUE(host.send(protocol::RenderFrame{40, 1, 0, 1, 0, 0, 0.03, 30}));
    auto refused = host.next_of<protocol::FrameFailed>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->reason, "no such instance");

    ASSERT_TRUE(host.send(protocol::WindowEvent{6, "pads", "", 2, 0, 0, 0}));
    EXPECT_EQ(host.next_log("window event"), "window event 2 pads  0.000000 0");
    ASSERT_TRUE(host.send(protocol::WindowValues{6, "pads", R"({"gain":{"t":"float","v":0.25}})"}));
    ASSERT_TRUE(host.send(protocol::PressButton{6, "press"}));
    EXPECT_EQ(host.next_log("pressed"), "pressed press");
    EXPECT_THAT(host.logs, ::testing::Not(::testing::Contains(StartsWith("window update"))));
}

// The messages the host sends, heartbeats aside, until `count` have come.
std::vector<protocol::PluginMessage> next_messages(HostSession& host, size_t count) {
    std::vector<protocol::PluginMessage> messages;
    while (messages.size() < count) {
        auto message = host.next();
        if (!message) {
            break;
        }
        if (!std::holds_alternative<protocol::Heartbeat>(*message)) {
            messages.push_back(std::move(*message));
        }
    }
    return messages;
}

TEST(Reports, ReachTheStudioCheckedAndCut) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{4, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{4, "report"}));
    const auto messages = next_messages(host, 9);
    const std::vector<protocol::PluginMessage> expected = {
        protocol::SetCaption{4, "Live"},
        protocol::SetReadout{4, "level", "-6 dB"},
        protocol::CommitProperties{4, "Move", R"({"shade":{"t":"int","v":3},"mode":null})"},
        protocol::Log{3, 4, "commit -32602"},
        protocol::FilterLayout{4, 2, 5},
        protocol::Log{1, 4, "quiet"},
        protocol::Log{4, 4, std::string(2000, 'x')},
        protocol::Log{2, 4, "bad \uFFFD byte"},
        protocol::InstanceError{0, "a status"},
    };
    EXPECT_EQ(messages, expected);
}

TEST(Reports, AreRefusedOffTheControlThreadWhereOnlyItMayAsk) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{5, "pattern",
                                                   R"({"mode":{"t":"enum","v":"secret"}})"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    auto slots = plugin::make_shared_memory(64 * 4 * 32);
    ASSERT_TRUE(slots);
    const int descriptors[] = {slots->fd()};
    ASSERT_TRUE(host.send(protocol::FrameSlots{5, 1, 64, 32, 0, 0, 0, {{0, 256, 0, 0}}},
                          descriptors));
    ASSERT_TRUE(host.send(protocol::RenderFrame{5, 1, 0, 1, 0, 0, 0.03, 30}));
    const auto messages = next_messages(host, 4);
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], protocol::PluginMessage(protocol::InstanceError{
                               5, "secret_read is for the control thread (create, update, interact)"}));
    EXPECT_EQ(messages[1], protocol::PluginMessage(protocol::Log{3, 5, "render secret -32020"}));
    EXPECT_EQ(messages[2], protocol::PluginMessage(protocol::Log{3, 5, "render commit -32020"}));
    EXPECT_TRUE(std::holds_alternative<protocol::FrameDone>(messages[3]));
}

TEST(Schemas, AreCollectedAgainWhenThePluginSaysTheyChanged) {
    HostSession host;
    host.start_sample();
    ASSERT_TRUE(host.send(protocol::CreateInstance{4, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    ASSERT_TRUE(host.send(protocol::PressButton{4, "changed"}));
    auto info = host.next_of<protocol::PluginInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->plugin_id, "tandra.sample");
}

TEST(Stop, DestroysEveryInstanceThenShutsThePluginDown) {
    HostSession host;
    host.start_sample();
    for (uint64_t id : {11, 12, 13}) {
        ASSERT_TRUE(host.send(protocol::CreateInstance{id, "pattern", "{}"}));
        ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    }
    ASSERT_TRUE(host.send(protocol::DestroyInstance{12}));
    ASSERT_TRUE(host.send(protocol::DestroyInstance{99}));  // none: nothing happens
    EXPECT_EQ(host.next_log("destroyed"), "destroyed 12");
    ASSERT_TRUE(host.send(protocol::Stop{}));
    std::vector<std::string> ends;
    while (auto line = host.next_of<protocol::Log>()) {
        ends.push_back(line->text);
    }
    ASSERT_EQ(ends.size(), 3u);
    EXPECT_THAT((std::vector{ends[0], ends[1]}),
                ::testing::UnorderedElementsAre("destroyed 11", "destroyed 13"));
    EXPECT_EQ(ends[2], "shut down");
    EXPECT_EQ(host.exit_code(), 0);
}

}  // namespace
}  // namespace tandra::plugin_host
