#include "audio/application/application_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/application/hearing/hearing_registry.h"
#include "audio/engine/audio_engine.h"
#include "testing/poll_until.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;

// A made-up process list that tells whether it was listed in full or only looked at by name.
class ListedProcesses final : public ProcessList {
  public:
    std::mutex mutex;
    std::vector<ProcessEntry> entries;
    bool listed_in_full = false;
    bool names_looked_at = false;
    std::expected<std::vector<ProcessEntry>, Error> list_processes(bool) override {
        std::lock_guard lock(mutex);
        listed_in_full = true;
        return entries;
    }
    std::expected<std::vector<std::string>, Error> list_process_names() override {
        std::lock_guard lock(mutex);
        names_looked_at = true;
        std::vector<std::string> names;
        for (const ProcessEntry& entry : entries) {
            names.push_back(entry.path.substr(entry.path.rfind('/') + 1));
        }
        return names;
    }
    void set(std::vector<ProcessEntry> listed) {
        std::lock_guard lock(mutex);
        entries = std::move(listed);
    }
    // Clears both marks; true when they were as given.
    bool take_marks(bool full, bool names) {
        std::lock_guard lock(mutex);
        const bool were = listed_in_full == full && names_looked_at == names;
        listed_in_full = false;
        names_looked_at = false;
        return were;
    }
    bool looked_at_names() {
        std::lock_guard lock(mutex);
        return names_looked_at;
    }
    bool looked_at_all() {
        std::lock_guard lock(mutex);
        return names_looked_at || listed_in_full;
    }
};

// The keys a capture was given, written on the capture thread and read by the test.
struct GivenKeys {
    std::mutex mutex;
    std::vector<uint64_t> keys;
    std::vector<uint64_t> copy() {
        std::lock_guard lock(mutex);
        return keys;
    }
};

class CountingCapture final : public ProcessCapture {
  public:
    explicit CountingCapture(std::shared_ptr<GivenKeys> given) : given_(std::move(given)) {}
    void set_processes(const std::vector<uint64_t>& keys) override {
        std::lock_guard lock(given_->mutex);
        given_->keys = keys;
    }
    bool has_stopped() override { return false; }

  private:
    std::shared_ptr<GivenKeys> given_;
};

// Starts a capture that hands an empty ring to the registry and remembers its processes; the
// sound server refuses sources whose id begins "refused".
class RingStarter final : public ProcessCaptureStarter {
  public:
    RingStarter(std::shared_ptr<RingRegistry> rings, std::shared_ptr<GivenKeys> given)
        : rings_(std::move(rings)), given_(std::move(given)) {}
    std::expected<StartedCapture, Error> start(const CaptureStartArgument& argument) override {
        if (argument.input_id.starts_with("refused")) {
            return fail("the sound server said no");
        }
        RingAttachment attachment;
        attachment.reader = make_sample_ring(960).reader;
        std::lock_guard lock(rings_->mutex);
        attach_input_ring(*rings_, argument.input_id, argument.generation, std::move(attachment));
        return StartedCapture{std::make_unique<CountingCapture>(given_), {}};
    }

  private:
    std::shared_ptr<RingRegistry> rings_;
    std::shared_ptr<GivenKeys> given_;
};

// Waits until `count` whole passes of the service began and ended from now on: a pass looks at
// what runs, and one that begins after another shows that the other has ended.
bool passes_run(ListedProcesses& processes, int count) {
    for (int begun = 0; begun <= count; ++begun) {
        processes.take_marks(false, false);
        if (!poll_until([&] { return processes.looked_at_all(); })) {
            return false;
        }
    }
    return true;
}

std::optional<std::pair<SourceStatus, std::string>> status_of(RingRegistry& rings,
                                                              const std::string& id) {
    std::lock_guard lock(rings.mutex);
    auto found = rings.attachments.find(id);
    if (found == rings.attachments.end()) {
        return std::nullopt;
    }
    return std::make_pair(found->second.second.status, found->second.second.text);
}

// The service over `processes`, each capture it starts hearing what `given` keeps of it.
auto start_service(std::shared_ptr<ListedProcesses> processes, std::shared_ptr<GivenKeys> given) {
    ApplicationCaptureSystem system;
    system.processes = std::move(processes);
    system.make_starter = [given](std::shared_ptr<RingRegistry> rings) {
        return std::make_unique<RingStarter>(std::move(rings), given);
    };
    return ApplicationAudio::start(
        [](std::string name, std::function<void()> body) {
            return start_named_thread(std::move(name), std::move(body));
        },
        system);
}

// The source "game-sound", named "Game", that captures the program game.
ApplicationInputOrder game_order(uint64_t generation) {
    ApplicationInputOrder order;
    order.id = "game-sound";
    order.name = "Game";
    order.kind = input_kind::Application{{"game", std::nullopt, "Game"}};
    order.generation = generation;
    return order;
}

TEST(ApplicationAudioService, AWantedApplicationWaitsUntilItRunsAndIsThenCaptured) {
    auto processes = std::make_shared<ListedProcesses>();
    auto given = std::make_shared<GivenKeys>();
    auto audio = start_service(processes, given);
    ASSERT_TRUE(audio) << audio.error().message;
    RingRegistry& rings = *(*audio)->rings();

    testing::internal::CaptureStderr();
    (*audio)->set_application_inputs({game_order(3)});
    ASSERT_TRUE(poll_until([&] { return status_of(rings, "game-sound").has_value(); }));
    EXPECT_EQ(*status_of(rings, "game-sound"),
              std::make_pair(SourceStatus::Waiting, std::string("waiting for Game")));

    ASSERT_TRUE(passes_run(*processes, 2));  // two more passes that still find nothing
    ProcessEntry game;
    game.path = "/opt/game/game";
    game.name = "game";
    game.pid = 4242;
    game.key = process_identity_key(77, 4242);
    {
        std::lock_guard lock(processes->mutex);
        processes->entries = {game};
    }
    // Within about a second the next pass finds it: its ring is attached and it hears that key.
    ASSERT_TRUE(poll_until([&] {
        auto status = status_of(rings, "game-sound");
        return status && status->first == SourceStatus::Ok;
    }));
    EXPECT_TRUE(poll_until([&] { return given->copy() == std::vector<uint64_t>{game.key}; }));
    // The pass that started the capture prints its line after the ring is attached: once the
    // next pass has begun, that one has ended.
    ASSERT_TRUE(passes_run(*processes, 1));
    // The waiting line is printed when the source starts waiting, not on every pass.
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string line =
        "audio: Game is waiting for Game to run; its sound comes in when it starts\n";
    const size_t first = printed.find(line);
    EXPECT_NE(first, std::string::npos) << printed;
    EXPECT_EQ(printed.find(line, first + 1), std::string::npos) << printed;
    EXPECT_EQ(hearing_of("game-sound"), "game");
    EXPECT_NE(printed.find("audio: Game capturing Game's sound (game, 1 instance)\n"),
              std::string::npos)
        << printed;
    // Dropped from the list, it is heard as nothing.
    (*audio)->set_application_inputs({});
    EXPECT_TRUE(poll_until([&] { return !hearing_of("game-sound"); }));
}

ProcessEntry listed(uint32_t pid, uint32_t parent, std::string path) {
    ProcessEntry entry;
    entry.pid = pid;
    entry.parent_pid = parent;
    entry.key = process_identity_key(500, pid);
    entry.name = path.substr(path.rfind('/') + 1);
    entry.path = std::move(path);
    return entry;
}

TEST(ApplicationAudioService, EachSourceSaysWhatItHearsOrWhyItHearsNothing) {
    auto processes = std::make_shared<ListedProcesses>();
    // Hades was started by a game launcher, whose other processes come with it.
    processes->entries = {listed(10, 1, "/opt/game/game"),
                          listed(11, 10, "/opt/game/game"),
                          listed(20, 1, "/usr/bin/chat"),
                          listed(30, 1, "/usr/bin/player"),
                          listed(4100040, 1, "/usr/bin/lutris"),
                          listed(4100041, 4100040, "/games/hades/crash-reporter"),
                          listed(4100042, 4100040, "/games/hades/hades")};
    auto given = std::make_shared<GivenKeys>();
    auto audio = start_service(processes, given);
    ASSERT_TRUE(audio) << audio.error().message;
    RingRegistry& rings = *(*audio)->rings();

    auto order = [](std::string id, InputKind kind) {
        ApplicationInputOrder made;
        made.id = id;
        made.name = std::move(id);
        made.kind = std::move(kind);
        made.generation = 1;
        return made;
    };
    const ApplicationIdentity game{"game", std::nullopt, "Game"};
    const ApplicationIdentity chat{"chat", std::nullopt, "Chat"};
    const ApplicationIdentity radio{"radio", std::nullopt, "Radio"};  // not running
    const ApplicationIdentity nameless{"", std::nullopt, "Nameless"};
    testing::internal::CaptureStderr();
    (*audio)->set_application_inputs({
        order("one", input_kind::Application{{"game", std::nullopt, "Game"}}),
        order("all", input_kind::ApplicationList{{{chat}, RuleMode::Except}}),
        // A name alone tells no program apart.
        order("blank", input_kind::Application{{"", std::nullopt, "Nameless"}}),
        order("several", input_kind::ApplicationList{{{game, chat, radio}, RuleMode::Only}}),
        order("later", input_kind::ApplicationList{{{radio}, RuleMode::Only}}),
        order("refused", input_kind::ApplicationList{{{game, chat}, RuleMode::Only}}),
        order("blanks", input_kind::ApplicationList{{{nameless}, RuleMode::Only}}),
        order("launched", input_kind::Application{{"hades", std::nullopt, "Hades"}}),
    });
    struct Case {
        const char* source;
        std::pair<SourceStatus, std::string> status;
        const char* line;
    };
    const Case cases[] = {
        {"one", {SourceStatus::Ok, ""}, "audio: one capturing Game's sound (game, 2 instances)\n"},
        // The game's helper runs inside the game's tree; the player and the launcher have trees
        // of their own.
        {"all",
         {SourceStatus::Ok, ""},
         "audio: all capturing every app's sound but Tandra's and Chat (3 process trees)\n"},
        {"blank",
         {SourceStatus::Unavailable, "select an application to capture"},
         "audio: blank can't capture Nameless's sound: no application chosen\n"},
        // Several programs are named by those that run, and counted by the processes whose
        // streams come in.
        {"several", {SourceStatus::Ok, ""}, "audio: several capturing Game, Chat (3 streams)\n"},
        {"later",
         {SourceStatus::Waiting, "waiting for Radio"},
         "audio: later is waiting for Radio; their sound comes in when they play\n"},
        {"refused",
         {SourceStatus::Unavailable, "the sound server said no"},
         "audio: refused can't capture Game, Chat: the sound server said no\n"},
        {"blanks",
         {SourceStatus::Unavailable, "select the applications to capture"},
         "audio: blanks can't capture Nameless: select the applications to capture\n"},
        // Named and counted by its own process, and heard as it, not as its launcher's others.
        {"launched",
         {SourceStatus::Ok, ""},
         "audio: launched capturing Hades's sound (hades, 1 instance, with everything its "
         "launcher lutris runs)\n"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(poll_until([&] { return status_of(rings, c.source) == c.status; })) << c.source;
    }
    EXPECT_EQ(hearing_of("launched"), "hades");
    EXPECT_TRUE(passes_run(*processes, 1));  // another pass, which says nothing new
    audio->reset();
    const std::string printed = testing::internal::GetCapturedStderr();
    for (const Case& c : cases) {
        const size_t first = printed.find(c.line);
        EXPECT_NE(first, std::string::npos) << c.line << "in:\n" << printed;
        EXPECT_EQ(printed.find(c.line, first + 1), std::string::npos) << printed;
    }
}

// While its program is not running, a source looks only at the names of what runs; once the
// program starts it is captured in the same pass, and a second instance of it is said again.
TEST(ApplicationAudioService, AWaitingSourceLooksOnlyAtNamesUntilItsProgramStarts) {
    auto processes = std::make_shared<ListedProcesses>();
    processes->set({listed(30, 1, "/usr/bin/player")});
    auto given = std::make_shared<GivenKeys>();
    auto audio = start_service(processes, given);
    ASSERT_TRUE(audio) << audio.error().message;
    RingRegistry& rings = *(*audio)->rings();

    testing::internal::CaptureStderr();
    (*audio)->set_application_inputs({game_order(1)});
    ASSERT_TRUE(poll_until([&] {
        return status_of(rings, "game-sound") ==
               std::make_pair(SourceStatus::Waiting, std::string("waiting for Game"));
    }));
    // The new list was listed in full; the passes after it only look at names. Once a second
    // look at names has begun, the pass of the first one has ended.
    ASSERT_TRUE(poll_until([&] { return processes->looked_at_names(); }));
    processes->take_marks(true, true);
    ASSERT_TRUE(poll_until([&] { return processes->looked_at_names(); }));
    EXPECT_TRUE(processes->take_marks(false, true));

    ProcessEntry first = listed(10, 1, "/opt/game/game");
    processes->set({listed(30, 1, "/usr/bin/player"), first});
    ASSERT_TRUE(poll_until([&] {
        auto status = status_of(rings, "game-sound");
        return status && status->first == SourceStatus::Ok;
    }));
    // The ring reports Ok as it attaches, a moment before the capture is handed its processes.
    EXPECT_TRUE(poll_until([&] { return given->copy() == std::vector<uint64_t>{first.key}; }))
        << given->copy().size() << " processes given";

    ProcessEntry second = listed(12, 1, "/opt/game/game");
    processes->set({listed(30, 1, "/usr/bin/player"), first, second});
    EXPECT_TRUE(poll_until([&] { return given->copy().size() == 2; }));
    audio->reset();
    const std::string printed = testing::internal::GetCapturedStderr();
    const size_t one = printed.find("audio: Game capturing Game's sound (game, 1 instance)\n");
    const size_t two = printed.find("audio: Game capturing Game's sound (game, 2 instances)\n");
    EXPECT_NE(one, std::string::npos) << printed;
    EXPECT_NE(two, std::string::npos) << printed;
    EXPECT_LT(one, two) << printed;
}

}  // namespace
}  // namespace tandra::audio
