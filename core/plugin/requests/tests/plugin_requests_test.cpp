// The plug-in requests as the front end sends them, answered by a real manager; the plug-ins
// run in the stand-in host program, the plug-ins folder is a fake of the package side's.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "gallery/gallery_client.h"
#include "gallery/gallery_index_rules.h"
#include "gallery/tests/gallery_test_support.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "plugin/requests/gallery_revocations.h"
#include "plugin/requests/plugin_requests.h"
#include "secrets/memory_secret_store.h"

namespace tandra::plugin::requests {
namespace {

using namespace std::chrono_literals;

template <typename F>
bool eventually(F done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

class StillClock final : public host::HostClock {
  public:
    std::chrono::nanoseconds monotonic() override { return 1000s + slept_.load(); }
    std::chrono::nanoseconds wall() override { return 1'700'000'000s; }
    void sleep_for(std::chrono::nanoseconds d) override { slept_ = slept_.load() + d; }

  private:
    std::atomic<std::chrono::nanoseconds> slept_{};
};

// The package side as the requests see it: plug-ins by id, and what was asked of it.
class FakeFolder final : public PluginFolder {
  public:
    std::map<std::string, InstalledPlugin> plugins;
    std::vector<BrokenPlugin> broken;
    std::vector<std::string> asked;
    std::optional<InstalledPlugin> next_install;
    bool earlier_version = false;

    std::filesystem::path dir() override { return "/home/u/.local/share/tandra/plugins"; }
    PluginScan scan() override {
        PluginScan out;
        for (const auto& [id, plugin] : plugins) {
            out.plugins.push_back(plugin);
        }
        out.broken = broken;
        return out;
    }
    Result<InstalledPlugin> read(std::string_view id) override {
        auto found = plugins.find(std::string(id));
        if (found == plugins.end()) {
            return fail(fmt::format("no plug-in \"{}\" in the plug-ins folder", id));
        }
        return found->second;
    }
    std::optional<std::string> package_plugin_id(const std::filesystem::path&) override {
        return next_install ? std::optional(next_install->id) : std::nullopt;
    }
    Result<InstalledPlugin> install(const std::filesystem::path& package,
                                    std::optional<std::string> in_use) override {
        asked.push_back(
            fmt::format("install {} keeping {}", package.string(), in_use.value_or("-")));
        if (!next_install) {
            return fail("the package's signature doesn't match");
        }
        plugins[next_install->id] = *next_install;
        return *next_install;
    }
    Result<bool> remove(std::string_view id) override {
        asked.push_back(fmt::format("remove {}", id));
        return plugins.erase(std::string(id)) > 0;
    }
    Result<bool> rollback(std::string_view id) override {
        asked.push_back(fmt::format("rollback {}", id));
        return earlier_version;
    }
};

InstalledPlugin installed(std::string id, std::string library, std::string version = "1.0.0") {
    InstalledPlugin plugin;
    plugin.id = std::move(id);
    plugin.name = "Acme Cards";
    plugin.version = std::move(version);
    plugin.dir = "/home/u/.local/share/tandra/plugins/" + plugin.id + "/" + plugin.version;
    plugin.source_types = {{"card", "Card", true, false}};
    plugin.permissions = {"network"};
    plugin.binary = std::move(library);
    plugin.binary_sha256 = "00ff";
    return plugin;
}

const std::string card_info =
    R"(info:{"id":"acme.cards","name":"Acme Cards","version":"1.0.0","sources":[)"
    R"({"id":"card","name":"Card","audio":false,"schema":{"props":[)"
    R"({"key":"title","label":"Title","type":"string","default":"","automatable":true},)"
    R"({"key":"go","label":"Go","type":"button"}]}}]})";

struct Front {
    std::shared_ptr<FakeFolder> folder = std::make_shared<FakeFolder>();
    MemorySecretStore secrets;
    std::shared_ptr<manager::Manager> made;
    std::mutex mutex;
    std::vector<std::string> lines;
    RequestContext context;
    // What the manager's launches are checked against (none: nothing is revoked).
    RevocationLookup revocation;
    int handles = 0;

    Front() {
        context.folder = folder;
        context.secrets = &secrets;
        context.new_handle = [this] {
            return fmt::format("00000000-0000-4000-8000-{:012}", ++handles);
        };
        context.manager = [this] {
            if (!made) {
                manager::ManagerSettings settings;
                settings.installed = [this](std::string_view id) {
                    return resolve_plugin(*folder, revocation, id);
                };
                settings.host_program = TANDRA_PLUGIN_TEST_HOST;
                settings.clock = std::make_shared<StillClock>();
                made = manager::Manager::make(std::move(settings));
                made->set_log_sink([this](std::string_view, uint8_t, std::string_view line) {
                    std::lock_guard lock(mutex);
                    lines.emplace_back(line);
                });
                made->set_secret_store([this](std::string_view id, std::string_view handle) {
                    return read_plugin_secret(secrets, id, handle);
                });
            }
            return made;
        };
    }

    std::string ask(const std::string& request) {
        auto parsed = json::parse_json_value(request);
        EXPECT_TRUE(parsed) << request;
        return json::to_compact_text(run_plugin_request(parsed.value_or(json::Value()), context));
    }

    bool heard(const std::string& text) {
        return eventually([&] {
            std::lock_guard lock(mutex);
            return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.find(text) != std::string::npos;
            });
        });
    }
};

TEST(PluginRequests, MalformedRequestsAreAnsweredWithTheirTexts) {
    Front front;
    struct Case {
        std::string request;
        std::string answer;
    };
    const Case cases[] = {
        {R"({"op":"LIST"})", R"({"error":"unknown request \"LIST\""})"},
        {R"({"op":7})", R"({"error":"unknown request \"\""})"},
        {R"([1,2])", R"({"error":"unknown request \"\""})"},
        {R"({"op":"reload","id":""})", R"({"error":"no id given"})"},
        {R"({"op":"loaded"})", R"({"error":"no id given"})"},
        {R"({"op":"remove","id":3})", R"({"error":"no id given"})"},
        {R"({"op":"rollback"})", R"({"error":"no id given"})"},
        {R"({"op":"install"})", R"({"error":"no path given"})"},
        {R"({"op":"status"})", R"({"error":"no source"})"},
        {R"({"op":"status","source":"node-9"})", R"({"none":true})"},
        {R"({"op":"schema","type_id":"plugin./meter"})",
         R"({"error":"not a plugin's source type"})"},
        {R"({"op":"automatable","type_id":"plugin.vendor/"})",
         R"({"error":"not a plugin's source type"})"},
        {R"({"op":"schema","type_id":"plugin.x/y"})",
         R"({"error":"no plug-in \"x\" in the plug-ins folder"})"},
        {R"({"op":"press","source":"node-1"})", R"({"error":"no source or key"})"},
        {R"({"op":"press","source":"node-1","key":"go"})",
         R"({"error":"that layer's plugin isn't running"})"},
        {R"({"op":"preview","instance":1,"window":"w","key":"k","width":1920.0,"height":1080})",
         R"({"error":"invalid preview"})"},
        {R"({"op":"preview","instance":-1,"window":"w","key":"k","width":1920,"height":1080})",
         R"({"error":"invalid preview"})"},
        {R"({"op":"preview","instance":1,"window":"w","key":"k","width":1920,"height":1080})",
         R"({"preview":null})"},
        {R"({"op":"preview_off"})", R"({"ok":true})"},
        {R"({"op":"window_event","instance":1,"window":"w","kind":7})", R"({"ok":false})"},
        {R"({"op":"window_event","instance":1,"window":"w","kind":4})",
         R"({"error":"invalid pointer event"})"},
        {R"({"op":"window_event","instance":1,"window":"w","kind":4,"x":-12.5,"y":0,"buttons":0})",
         R"({"ok":false})"},
        {R"({"op":"window_event","instance":1,"kind":1})", R"({"error":"invalid window event"})"},
        {R"({"op":"window_event","instance":1,"window":"w","kind":4294967296})",
         R"({"error":"invalid window event"})"},
        {R"({"op":"window_values","instance":1,"window":"w","values":[]})",
         R"({"error":"invalid window values"})"},
        {R"({"op":"readouts"})", R"({"error":"no source given"})"},
        {R"({"op":"readouts","source":"node-1"})", R"({"readouts":{}})"},
        {R"({"op":"secret_saved","type_id":"acme/x","handle":"h"})", R"({"saved":false})"},
        {R"({"op":"secret_set","type_id":"acme"})", R"({"error":"not a plugin's source type"})"},
        {R"({"op":"windows"})", R"({"windows":[]})"},
        {R"({"op":"commits"})", R"({"commits":[]})"},
        {R"({"op":"perf"})", R"({"plugins":[]})"},
        {R"({"op":"list"})",
         R"({"broken":[],"dir":"/home/u/.local/share/tandra/plugins","plugins":[]})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(front.ask(c.request), c.answer) << c.request;
    }
}

TEST(PluginRequests, AnInstalledPluginStartsForItsSchemaAndAnswersWhileItRuns) {
    Front front;
    front.folder->plugins["acme.cards"] = installed("acme.cards", card_info);
    EXPECT_EQ(front.ask(R"({"op":"schema","type_id":"plugin.acme.cards/card"})"),
              R"({"loading":true})");
    std::string schema;
    ASSERT_TRUE(eventually([&] {
        schema = front.ask(R"({"op":"schema","type_id":"plugin.acme.cards/card"})");
        return schema != R"({"loading":true})";
    }));
    EXPECT_TRUE(schema.starts_with(
        R"({"audio":false,"name":"Card","plugin":{"id":"acme.cards","name":"Acme Cards",)"
        R"("version":"1.0.0"},"schema":{"props":[{"automatable":true,"default":"","key":"title")"))
        << schema;
    EXPECT_EQ(front.ask(R"({"op":"schema","type_id":"plugin.acme.cards/meter"})"),
              R"({"error":"Acme Cards has no source type \"meter\""})");
    const std::string automatable = front.ask(
        R"({"op":"automatable","type_id":"plugin.acme.cards/card","props":{"title":{"t":"text","v":"Hi"}}})");
    EXPECT_NE(automatable.find(R"("settings":[{)"), std::string::npos) << automatable;
    EXPECT_NE(automatable.find("Hi"), std::string::npos) << automatable;
    EXPECT_EQ(front.ask(R"({"op":"loaded","id":"acme.cards"})"), R"({"loaded":"1.0.0"})");

    // A layer of the plug-in: its status, a button press and the tables' answers.
    auto manager = front.context.manager();
    const uint64_t id = manager->ensure_plugin_instance("node-1", "acme.cards", "card", "{}");
    ASSERT_TRUE(eventually([&] {
        return front.ask(R"({"op":"status","source":"node-1"})").find(R"("state":"running")") !=
               std::string::npos;
    }));
    const std::string status = front.ask(R"({"op":"status","source":"node-1"})");
    EXPECT_NE(status.find(R"("size":[64,32])"), std::string::npos) << status;
    EXPECT_NE(status.find(R"("transport":null)"), std::string::npos) << status;
    EXPECT_EQ(front.ask(R"({"op":"press","source":"node-1","key":"Start"})"),
              R"({"error":"that layer's plugin is busy"})");
    EXPECT_EQ(front.ask(R"({"op":"press","source":"node-1","key":"go"})"), R"({"ok":true})");
    ASSERT_TRUE(front.heard("[node-1] pressed go"));
    EXPECT_EQ(
        front.ask(R"({"op":"perf"})"),
        R"({"plugins":[{"failed":0,"frames":0,"late":0,"ready_ms_max":0.0,"ready_ms_mean":0.0,)"
        R"("render_ms_max":0.0,"render_ms_mean":0.0,"skipped":0,"source":"node-1","transport":null}]})");
    const std::string list = front.ask(R"({"op":"list"})");
    EXPECT_NE(list.find(R"("phase":{"state":"running"})"), std::string::npos) << list;
    EXPECT_NE(list.find(R"("type_id":"plugin.acme.cards/card")"), std::string::npos) << list;
    EXPECT_NE(
        list.find(R"("trust_words":"Not reviewed: runs on its own, with only what it asks for")"),
        std::string::npos);
    EXPECT_EQ(front.ask(R"({"op":"reload","id":"acme.cards"})"),
              R"({"ok":true,"restarted":true,"version":"1.0.0"})");
    (void)id;
}

TEST(PluginRequests, SecretsAreStoredUnderTheirKeyAndReadBackForTheHost) {
    Front front;
    EXPECT_EQ(
        front.ask(R"({"op":"secret_set","type_id":"plugin.acme.cards/card","value":"hunter2"})"),
        R"({"handle":"00000000-0000-4000-8000-000000000001","ok":true})");
    EXPECT_EQ(front.ask(R"({"op":"secret_saved","type_id":"plugin.acme.cards/card",)"
                        R"("handle":"00000000-0000-4000-8000-000000000001"})"),
              R"({"saved":true})");
    EXPECT_EQ(
        read_plugin_secret(front.secrets, "acme.cards", "00000000-0000-4000-8000-000000000001"),
        "hunter2");
    // A handle keeps only letters, digits and hyphens in its key, and is answered as given.
    EXPECT_EQ(
        front.ask(
            R"({"op":"secret_set","type_id":"plugin.acme.cards/card","handle":"a b/c","value":"x"})"),
        R"({"handle":"a b/c","ok":true})");
    EXPECT_EQ(front.secrets.get("plugin:acme.cards:abc").value(), "x");
    EXPECT_EQ(plugin_secret_key("acme", "my key/1"), plugin_secret_key("acme", "mykey1"));
    // No value deletes.
    EXPECT_EQ(
        front.ask(R"({"op":"secret_set","type_id":"plugin.acme.cards/card","handle":"a b/c"})"),
        R"({"handle":"a b/c","ok":true})");
    EXPECT_EQ(
        front.ask(R"({"op":"secret_saved","type_id":"plugin.acme.cards/card","handle":"abc"})"),
        R"({"saved":false})");
}

TEST(PluginRequests, InstallRemoveAndRollbackGoThroughTheFolderAndRestartTheHost) {
    Front front;
    front.folder->plugins["acme.cards"] = installed("acme.cards", card_info, "1.0.0");
    auto manager = front.context.manager();
    manager->ensure_plugin_instance("node-1", "acme.cards", "card", "{}");
    ASSERT_TRUE(eventually([&] { return manager->loaded_plugin("acme.cards") == "1.0.0"; }));

    InstalledPlugin newer = installed("acme.cards", card_info, "1.1.0");
    newer.replaced = "1.0.0";
    front.folder->next_install = newer;
    const std::string kept =
        front.ask(R"({"op":"install","path":"/tmp/acme.tandraplugin","reload":false})");
    EXPECT_EQ(front.folder->asked.back(), "install /tmp/acme.tandraplugin keeping 1.0.0");
    EXPECT_NE(kept.find(R"("loaded":"1.0.0","ok":true)"), std::string::npos) << kept;
    EXPECT_NE(kept.find(R"("previous":"1.0.0","restart_pending":true,"restarted":false})"),
              std::string::npos)
        << kept;
    const std::string restarted = front.ask(R"({"op":"install","path":"/tmp/acme.tandraplugin"})");
    EXPECT_NE(restarted.find(R"("restart_pending":false,"restarted":true})"), std::string::npos)
        << restarted;

    front.folder->next_install.reset();
    EXPECT_EQ(front.ask(R"({"op":"install","path":"/tmp/other"})"),
              R"({"error":"the package's signature doesn't match"})");
    EXPECT_EQ(front.ask(R"({"op":"rollback","id":"acme.cards"})"), R"({"ok":false})");
    EXPECT_EQ(front.ask(R"({"op":"remove","id":"acme.cards"})"), R"({"ok":true})");
    EXPECT_FALSE(manager->plugin_host_state("acme.cards"));
    EXPECT_EQ(front.ask(R"({"op":"remove","id":"acme.cards"})"), R"({"ok":false})");
}

TEST(PluginRequests, APluginResolvesIntoItsLaunchOrTheReasonItCant) {
    FakeFolder folder;
    folder.plugins["ok"] = installed("ok", "/p/ok.so");
    InstalledPlugin unrunnable = installed("stuck", "/p/stuck.so");
    unrunnable.unrunnable = "it needs a newer Tandra Studio";
    folder.plugins["stuck"] = unrunnable;
    InstalledPlugin elsewhere = installed("mac", "");
    elsewhere.binary.reset();
    folder.plugins["mac"] = elsewhere;
    folder.plugins["bad"] = installed("bad", "/p/bad.so");
    const RevocationLookup revoked = [](std::string_view id, std::string_view, std::string_view) {
        return id == "bad" ? std::optional<std::string>("malware") : std::nullopt;
    };
    EXPECT_EQ(resolve_plugin(folder, revoked, "ok")->trust, host::PluginTrust::Community);
    EXPECT_EQ(resolve_plugin(folder, revoked, "ok")->library, "/p/ok.so");
    EXPECT_EQ(resolve_plugin(folder, revoked, "bad")->trust, host::PluginTrust::Blocked);
    EXPECT_EQ(resolve_plugin(folder, revoked, "stuck").error().message,
              "it needs a newer Tandra Studio");
    EXPECT_EQ(resolve_plugin(folder, revoked, "mac").error().message,
              "Acme Cards has no version for this computer");
    EXPECT_EQ(resolve_plugin(folder, revoked, "gone").error().message,
              "no plug-in \"gone\" in the plug-ins folder");
}

// The gallery's cached index withdraws one version of a plug-in: that version is listed with the
// reason and its host is never started; another version, and every plug-in before the gallery is
// set up, runs as usual.
TEST(PluginRequests, APluginTheGalleryWithdrewIsListedAsRevokedAndNeverStarts) {
    gallery_testing::ScratchFolder cache;
    gallery_testing::TestSigner signer;
    json::Value index = gallery_testing::good_index_document();
    json::Object withdrawn;
    withdrawn.emplace("id", "acme.cards");
    withdrawn.emplace("versions", json::Array{json::Value("1.0.0")});
    withdrawn.emplace("reason", "It sends your stream key away");
    withdrawn.emplace("date", "2026-12-02");
    (*index.if_object())["revoked"].if_array()->push_back(json::Value(std::move(withdrawn)));
    std::ofstream(cache.path() / "index.json", std::ios::binary)
        << gallery_testing::envelope_text(gallery_testing::signed_parts(
               signer, json::to_compact_text(index), gallery_index_domain));

    const auto revoked_of = [](const std::string& list, const std::string& id) {
        auto parsed = json::parse_json_value(list);
        for (const json::Value& plugin : *(*parsed->if_object()).at("plugins").if_array()) {
            if (*plugin.if_object()->at("id").if_string() == id) {
                return json::to_compact_text(plugin.if_object()->at("revoked"));
            }
        }
        return std::string("not listed");
    };
    Front front;
    front.revocation = gallery_revocations();
    front.context.revocation = gallery_revocations();
    front.folder->plugins["acme.cards"] = installed("acme.cards", card_info, "1.0.0");
    front.folder->plugins["acme.later"] = installed("acme.later", card_info, "1.1.0");
    EXPECT_EQ(revoked_of(front.ask(R"({"op":"list"})"), "acme.cards"), "null")
        << "no gallery set up yet";

    set_gallery_client(std::make_shared<const GalleryClient>(GalleryClient::with_keys(
        "https://gallery.example.com", cache.path(), "", {signer.public_key()})));
    const std::string list = front.ask(R"({"op":"list"})");
    EXPECT_EQ(revoked_of(list, "acme.cards"), R"("It sends your stream key away")") << list;
    EXPECT_EQ(revoked_of(list, "acme.later"), "null") << list;
    auto manager = front.context.manager();
    manager->ensure_plugin_host("acme.cards");
    ASSERT_TRUE(eventually([&] {
        const auto state = manager->plugin_host_state("acme.cards");
        return state && std::holds_alternative<host::state::Disabled>(*state);
    }));
    EXPECT_NE(json::to_compact_text(manager::host_state_json(*manager->plugin_host_state("acme.cards")))
                  .find("it's on the revocation list"),
              std::string::npos);
    set_gallery_client(nullptr);
}

TEST(PluginRequests, TheCatalogueListsTheSourcesOfDescribedPluginsByTypeId) {
    EXPECT_TRUE(plugin_source_types(nullptr).empty());
    Front front;
    const std::string ab =
        R"(info:{"id":"a.b","name":"AB","version":"2","sources":[{"id":"x","schema":{"props":[]}}]})";
    const std::string a =
        R"(info:{"id":"a","name":"A","sources":[{"id":"x"},{"id":"w","name":"Wave"},7,{"name":"no id"}]})";
    const std::string numbered = R"(info:{"id":5,"sources":[{"id":"x"}]})";
    front.folder->plugins["a.b"] = installed("a.b", ab);
    front.folder->plugins["a"] = installed("a", a);
    front.folder->plugins["n"] = installed("n", numbered);
    auto manager = front.context.manager();
    for (const char* id : {"a.b", "a", "n"}) {
        manager->ensure_plugin_host(id);
    }
    ASSERT_TRUE(eventually([&] { return manager->plugin_infos().size() == 3; }));
    const auto types = plugin_source_types(manager.get());
    ASSERT_EQ(types.size(), 3u);
    EXPECT_EQ(types[0].type_id, "plugin.a.b/x");
    EXPECT_EQ(types[0].plugin_name, "AB");
    EXPECT_EQ(types[0].plugin_version, "2");
    EXPECT_EQ(json::to_compact_text(types[0].schema), R"({"props":[]})");
    EXPECT_EQ(types[1].type_id, "plugin.a/w");
    EXPECT_EQ(types[1].name, "Wave");
    EXPECT_EQ(types[2].type_id, "plugin.a/x");
    EXPECT_EQ(types[2].name, "x");
    EXPECT_TRUE(types[2].schema.is_null());
    EXPECT_EQ(types[2].plugin_version, "");

    FakeFolder folder;
    InstalledPlugin sounding = installed("tone", "/p/tone.so");
    sounding.source_types = {{"beep", "Beep", false, true}, {"card", "Card", true, false}};
    folder.plugins["tone"] = sounding;
    EXPECT_TRUE(plugin_type_has_audio(folder, "plugin.tone/beep"));
    EXPECT_FALSE(plugin_type_has_audio(folder, "plugin.tone/card"));
    EXPECT_FALSE(plugin_type_has_audio(folder, "plugin.gone/beep"));
    EXPECT_FALSE(plugin_type_has_audio(folder, "tone/beep"));
}

TEST(PluginRequests, ARemoteButtonPressSaysWhyItWasntTaken) {
    EXPECT_EQ(press_plugin_button(nullptr, "s", "go").error().message, "no plugin is running");
    Front front;
    front.folder->plugins["acme.cards"] = installed("acme.cards", card_info);
    auto manager = front.context.manager();
    EXPECT_EQ(press_plugin_button(manager.get(), "node-1", "go").error().message,
              "that source's plugin isn't running");
    const uint64_t id = manager->ensure_plugin_instance("node-1", "acme.cards", "card", "{}");
    EXPECT_EQ(press_plugin_button(manager.get(), "node-1", "Go").error().message,
              "that source's plugin isn't ready yet (it's starting or restarting)");
    ASSERT_TRUE(eventually([&] { return manager->instance_status(id)->size.has_value(); }));
    EXPECT_TRUE(press_plugin_button(manager.get(), "node-1", "go"));
    ASSERT_TRUE(front.heard("[node-1] pressed go"));
}

TEST(PluginRequests, TypeIdsSplitAtTheirLastSlashAndLogLinesNameTheirLevel) {
    using Split = std::optional<std::pair<std::string_view, std::string_view>>;
    EXPECT_EQ(split_plugin_type("plugin.vendor/tools/meter"),
              Split(std::pair("vendor/tools", "meter")));
    EXPECT_EQ(split_plugin_type("plugin.a.b/x"), Split(std::pair("a.b", "x")));
    for (const char* bad : {"plugin./meter", "plugin.vendor/", "plugin.", "plugins.a/b", "a/b"}) {
        EXPECT_FALSE(split_plugin_type(bad)) << bad;
    }
    EXPECT_EQ(plugin_log_text("acme", 1, "x"), "tandra-plugin [acme] error: x");
    EXPECT_EQ(plugin_log_text("acme", 2, "x"), "tandra-plugin [acme] warning: x");
    EXPECT_EQ(plugin_log_text("acme", 3, "x"), "tandra-plugin [acme] info: x");
    EXPECT_EQ(plugin_log_text("acme", 0, "x"), "tandra-plugin [acme] debug: x");
    EXPECT_EQ(plugin_log_text("acme", 7, "x"), "tandra-plugin [acme] debug: x");
}

}  // namespace
}  // namespace tandra::plugin::requests
