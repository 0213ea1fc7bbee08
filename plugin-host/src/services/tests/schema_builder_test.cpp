// The schema a plug-in declares through the host's declaration services: every limit and refusal
// text, which refusal a schema ends with, and the assembled schema the studio reads.

#include <cstring>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/schema.h"
#include "services/schema_builder.h"
#include "services/services_table.h"

namespace tandra::plugin_host {
namespace {

const TandraHostServices& host = *host_services();

thread_local std::function<int32_t(void*)> declarations;
int32_t run_declarations(void* builder) { return declarations(builder); }

// What a schema function that declares through `body` ends with.
Result<plugin::Schema> declared(std::function<int32_t(void*)> body) {
    declarations = std::move(body);
    return run_schema_call(run_declarations);
}
std::string refusal(std::function<int32_t(void*)> body) {
    auto schema = declared(std::move(body));
    return schema ? std::string("(accepted)") : schema.error().message;
}

struct Common {
    std::string key, label, description;
    uint32_t size = sizeof(TandraPropCommon);
    uint32_t flags = 0;
    TandraPropCommon get() const {
        return {size, flags, {key.data(), key.size()}, {label.data(), label.size()},
                {description.data(), description.size()}};
    }
};
TandraPropCommon common(const std::string& key, const std::string& label = "Label") {
    static thread_local std::vector<std::unique_ptr<Common>> kept;
    kept.push_back(std::make_unique<Common>(Common{key, label, ""}));
    return kept.back()->get();
}
int32_t bool_prop(void* b, const std::string& key, const std::string& label = "Label") {
    const TandraPropCommon c = common(key, label);
    return host.schema_bool(b, &c, 0);
}
TandraStr str(const std::string& text) { return {text.data(), text.size()}; }
TandraStr str(std::string&&) = delete;
TandraStr str(const char* text) { return {text, std::strlen(text)}; }

struct KeyCase {
    std::string key;
    std::string label;
    std::string refusal;  // empty: accepted
};

TEST(SchemaBuilder, ChecksEveryKeyAndLabelAsItIsDeclared) {
    const KeyCase cases[] = {
        {std::string(64, 'k'), "Label", ""},
        {std::string(65, 'k'), "Label",
         "\"" + std::string(65, 'k') + "\" isn't a property key ([a-z0-9_], 1 to 64 characters)"},
        {"A", "Label", "\"A\" isn't a property key ([a-z0-9_], 1 to 64 characters)"},
        {"a-b", "Label", "\"a-b\" isn't a property key ([a-z0-9_], 1 to 64 characters)"},
        {"", "Label", "\"\" isn't a property key ([a-z0-9_], 1 to 64 characters)"},
        {"label", std::string(512, 'l'), ""},
        {"label", std::string(513, 'l'), "\"label\" has no label"},
        {"label", "   ", "\"label\" has no label"},
        {"label", "\u3000\u00a0", "\"label\" has no label"},
    };
    for (const KeyCase& c : cases) {
        const std::string got = refusal([&](void* b) { return bool_prop(b, c.key, c.label); });
        EXPECT_EQ(got, c.refusal.empty() ? "(accepted)" : c.refusal) << c.key << " " << c.label;
    }
}

TEST(SchemaBuilder, HoldsAtMost4096KeysAndEachOnce) {
    EXPECT_EQ(refusal([](void* b) {
                  for (int i = 0; i < 4096; ++i) {
                      if (bool_prop(b, "k" + std::to_string(i)) != 0) {
                          return 1;
                      }
                  }
                  return bool_prop(b, "one_more");
              }),
              "invalid or duplicate property declaration");
    EXPECT_EQ(refusal([](void* b) {
                  for (int i = 0; i < 4096; ++i) {
                      bool_prop(b, "k" + std::to_string(i));
                  }
                  return 0;
              }),
              "(accepted)");
    EXPECT_EQ(refusal([](void* b) {
                  bool_prop(b, "twice");
                  const TandraPropCommon group = common("group");
                  host.schema_group_begin(b, &group);
                  bool_prop(b, "twice");
                  return host.schema_group_end(b);
              }),
              "\"twice\" is declared twice");
}

TEST(SchemaBuilder, NestsGroupsEightDeepAndNeedsEachEnded) {
    auto nested = [](int depth, int ends) {
        return [=](void* b) {
            for (int i = 0; i < depth; ++i) {
                const TandraPropCommon group = common("g" + std::to_string(i));
                if (host.schema_group_begin(b, &group) != 0) {
                    return 0;
                }
            }
            bool_prop(b, "inner");
            for (int i = 0; i < ends; ++i) {
                host.schema_group_end(b);
            }
            return 0;
        };
    };
    auto eight = declared(nested(8, 8));
    ASSERT_TRUE(eight) << eight.error().message;
    EXPECT_EQ(eight->props.size(), 1u);
    EXPECT_EQ(refusal(nested(9, 9)), "groups are at most eight levels deep");
    EXPECT_EQ(refusal(nested(2, 0)), "a group was never ended");
    EXPECT_EQ(refusal([](void* b) {
                  EXPECT_EQ(host.schema_group_end(b), TANDRA_STATUS_INVALID_STATE);
                  return 0;
              }),
              "schema_group_end without a group");
    auto empty = declared([](void* b) {
        const TandraPropCommon group = common("empty");
        host.schema_group_begin(b, &group);
        return host.schema_group_end(b);
    });
    ASSERT_TRUE(empty);
    EXPECT_TRUE(std::get<plugin::Group>(empty->props.at(0).kind).props.empty());
}

TEST(SchemaBuilder, KeepsTheFirstRefusalUnlessACommonPartIsMalformed) {
    auto bad_key = [](void* b) { return bool_prop(b, "Bad"); };
    auto no_common = [](void* b) { return host.schema_bool(b, nullptr, 0); };
    EXPECT_EQ(refusal([&](void* b) {
                  bad_key(b);
                  no_common(b);
                  return 0;
              }),
              "a property was declared without its common part");
    EXPECT_EQ(refusal([&](void* b) {
                  no_common(b);
                  bad_key(b);
                  return TANDRA_STATUS_BUSY;  // the recorded text wins over the status
              }),
              "a property was declared without its common part");
    EXPECT_EQ(refusal([](void* b) {
                  bool_prop(b, "twice");
                  bool_prop(b, "twice");
                  return bool_prop(b, "Later");
              }),
              "\"twice\" is declared twice");
    EXPECT_EQ(refusal([](void*) { return TANDRA_STATUS_INVALID_PARAMS; }),
              "get_schema returned -32602 (invalid_params)");
    EXPECT_EQ(refusal([](void*) { return 1; }), "get_schema returned 1 (internal)");
    EXPECT_EQ(refusal([](void*) { return TANDRA_STATUS_VERSION_MISMATCH; }),
              "get_schema returned -32050 (version_mismatch)");
}

TEST(SchemaBuilder, ChecksTheCommonPartAndEachKindsOwnArguments) {
    struct Case {
        std::function<int32_t(void*)> declare;
        std::string refusal;
    };
    const std::string bad_utf8 = "\xff";
    const Case cases[] = {
        {[](void* b) {
             TandraPropCommon c = common("short");
             c.struct_size = 55;
             return host.schema_bool(b, &c, 0);
         },
         "TandraPropCommon.struct_size is too small"},
        {[&](void* b) {
             const TandraPropCommon c = common("k", bad_utf8);
             return host.schema_bool(b, &c, 0);
         },
         "a property's text isn't UTF-8"},
        {[](void* b) {
             const TandraPropCommon c = common("n");
             return host.schema_int(b, &c, 1, 0, 10, 1, 11);
         },
         "unit 11 isn't a unit"},
        {[](void* b) {
             const TandraPropCommon c = common("s");
             const TandraStr d = str("x");
             return host.schema_string(b, &c, &d, 4);
         },
         "string kind 4 isn't one"},
        {[](void* b) {
             const TandraPropCommon c = common("e");
             const TandraStr d = str("x");
             return host.schema_enum(b, &c, &d, nullptr, 3);
         },
         "its options are missing or not UTF-8"},
        {[](void* b) {
             const TandraPropCommon c = common("e");
             const TandraStr d = str("x");
             std::vector<TandraEnumOption> options(1001, TandraEnumOption{str("x"), str("X")});
             return host.schema_enum(b, &c, &d, options.data(), options.size());
         },
         "its options are missing or not UTF-8"},
        {[](void* b) {
             const TandraPropCommon c = common("p");
             const TandraStr d = str("");
             return host.schema_path(b, &c, &d, 3, &d);
         },
         "path kind 3 isn't one"},
        {[](void* b) {
             const TandraPropCommon c = common("r");
             return host.schema_noderef(b, &c, 0);
         },
         "node kinds 0x0 aren't TANDRA_NODE_* bits"},
        {[](void* b) {
             const TandraPropCommon c = common("r");
             return host.schema_noderef(b, &c, 8);
         },
         "node kinds 0x8 aren't TANDRA_NODE_* bits"},
        {[](void* b) {
             const TandraPropCommon c = common("d");
             return host.schema_deviceref(b, &c, 0);
         },
         "device kind 0 isn't one"},
        {[](void* b) {
             const TandraPropCommon c = common("l");
             return host.schema_list(b, &c, 3, 10);
         },
         "list item kind 3 isn't one"},
        {[](void* b) {
             const TandraPropCommon c = common("fps", "Clean");
             return host.schema_output(b, &c, 2, nullptr);
         },
         "output \"fps\": flags 0x2 aren't ones"},
        {[](void* b) {
             return host.schema_output(b, nullptr, 0, nullptr);
         },
         "an output was declared without its common part"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusal(c.declare), c.refusal);
    }
}

TEST(SchemaBuilder, TurnsDeclarationsIntoTheSchemaTheStudioReads) {
    auto schema = declared([](void* b) {
        TandraPropCommon flagged = common("flagged");
        flagged.flags = 0xF0;
        host.schema_bool(b, &flagged, 1);
        TandraPropCommon all = common("feed");
        all.flags = 0x0F;
        host.schema_deviceref(b, &all, 1);
        const TandraPropCommon text = common("notes");
        const TandraStr d = str("hello");
        host.schema_string(b, &text, &d, 1);
        const TandraPropCommon refs = common("refs");
        host.schema_noderef(b, &refs, 6);
        const TandraPropCommon out = common("clean", "Clean feed");
        const TandraStr when = str("flagged");
        host.schema_output(b, &out, 1, &when);
        return 0;
    });
    ASSERT_TRUE(schema) << schema.error().message;
    const plugin::Prop& flagged = schema->props[0];
    EXPECT_FALSE(flagged.animatable || flagged.automatable || flagged.audio_feed || flagged.look);
    const plugin::Prop& feed = schema->props[1];
    EXPECT_TRUE(feed.animatable && feed.automatable && feed.audio_feed && feed.look);
    EXPECT_EQ(std::get<plugin::TextMultiline>(schema->props[2].kind).default_value, "hello");
    EXPECT_EQ(std::get<plugin::Noderef>(schema->props[3].kind).kinds,
              (std::vector{plugin::NodeKind::scene, plugin::NodeKind::audio_source}));
    ASSERT_EQ(schema->outputs.size(), 1u);
    EXPECT_TRUE(schema->outputs[0].live_only);
    // Through its text and back, as the studio takes it.
    auto text = plugin::write_schema(*schema);
    ASSERT_TRUE(text);
    auto read = plugin::read_schema(*text);
    ASSERT_TRUE(read) << read.error().text();
    EXPECT_EQ(*read, *schema);
}

TEST(SchemaBuilder, TakesPresetsOnlyForDeclaredKeysOnceAndAsAnObject) {
    auto enum_prop = [](void* b) {
        const TandraPropCommon c = common("look");
        const TandraStr d = str("custom");
        const TandraEnumOption options[] = {{str("custom"), str("Custom")},
                                            {str("warm"), str("Warm")}};
        return host.schema_enum(b, &c, &d, options, 2);
    };
    auto presets = [](void* b, const std::string& key, const std::string& text) {
        const TandraStr k = str(key);
        const TandraStr p = str(text);
        return host.schema_enum_presets(b, &k, &p);
    };
    EXPECT_EQ(refusal([&](void* b) {
                  presets(b, "look", "{}");
                  return enum_prop(b);
              }),
              "\"look\": presets for a property not declared yet");
    EXPECT_EQ(refusal([&](void* b) {
                  enum_prop(b);
                  presets(b, "look", R"({"warm":{"on":true}})");
                  return presets(b, "look", "{}");
              }),
              "\"look\": presets given twice");
    for (const char* text : {"[]", "5", "{} x"}) {
        EXPECT_THAT(refusal([&](void* b) {
                        enum_prop(b);
                        return presets(b, "look", text);
                    }),
                    ::testing::StartsWith("\"look\": presets aren't a JSON object ("))
            << text;
    }
    EXPECT_EQ(refusal([&](void* b) {
                  enum_prop(b);
                  return presets(b, "look", std::string(1048577, ' '));
              }),
              "\"look\": its presets are too large");
    auto good = declared([&](void* b) {
        enum_prop(b);
        bool_prop(b, "on");
        return presets(b, "look", R"({"warm":{"on":{"t":"bool","v":true}}})");
    });
    ASSERT_TRUE(good) << good.error().message;
    EXPECT_TRUE(good->props[0].presets.has_value());
}

TEST(SchemaBuilder, TakesThreeOutputsEachKeyOnce) {
    auto outputs = [](int count, bool repeat_last) {
        return [=](void* b) {
            for (int i = 0; i < count; ++i) {
                const std::string key =
                    repeat_last && i == count - 1 ? "o0" : "o" + std::to_string(i);
                const TandraPropCommon c = common(key, "Output");
                host.schema_output(b, &c, 0, nullptr);
            }
            return 0;
        };
    };
    EXPECT_EQ(refusal(outputs(3, false)), "(accepted)");
    EXPECT_EQ(refusal(outputs(4, false)), "a filter has at most 3 outputs past its source's own");
    EXPECT_EQ(refusal(outputs(4, true)), "output \"o0\" is declared twice");
}

}  // namespace
}  // namespace tandra::plugin_host
