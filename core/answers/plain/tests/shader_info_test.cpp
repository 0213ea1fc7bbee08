#include "answers/plain/shader_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "json/write.h"
#include "model/effects/builtin_effects.h"

namespace tandra {
namespace {

Filter shader_filter(PropertyBag props) {
    Filter f;
    f.name = "Shader";
    f.type_id = "tandra.shader";
    f.props = std::move(props);
    return f;
}

PropertyBag with(std::string name, Value value) {
    PropertyBag bag;
    bag.values.emplace(std::move(name), std::move(value));
    return bag;
}

TEST(ShaderInfo, ColourDefaultsAreWrittenAsEightHexDigits) {
    EXPECT_EQ(shader_color_text(Rgba{1, 1, 1, 1}), "#ffffffff");
    EXPECT_EQ(shader_color_text(Rgba{0, 0, 0, 1}), "#000000ff");
    EXPECT_EQ(shader_color_text(Rgba{1.5f, -0.2f, 0.5f, 1}), "#ff0080ff");
    EXPECT_EQ(shader_color_text(Rgba{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0}),
              "#00000000");
}

TEST(ShaderInfo, ParametersAreDescribedByKind) {
    Result<ShaderHeader> header = parse_shader_params(
        "//@ param border_color: color = #ffffff \"Border color\"\n"
        "//@ param speed: float = 0.5 [0, 100] \"Speed\"\n"
        "//@ param count: int = 3 [1, 9] \"Count\" -- How many.\n");
    ASSERT_TRUE(header.has_value()) << header.error().message;
    ASSERT_EQ(header->params.size(), 3u);
    EXPECT_EQ(json::to_compact_text(shader_param_json(header->params[0])),
              R"({"default":"#ffffffff","description":"","kind":"color","label":"Border color",)"
              R"("max":null,"min":null,"name":"border_color","unit":null})");
    EXPECT_EQ(json::to_compact_text(shader_param_json(header->params[1])),
              R"({"default":0.5,"description":"","kind":"float","label":"Speed","max":100.0,)"
              R"("min":0.0,"name":"speed","unit":null})");
    EXPECT_EQ(json::to_compact_text(shader_param_json(header->params[2])),
              R"({"default":3,"description":"How many.","kind":"int","label":"Count","max":9,)"
              R"("min":1,"name":"count","unit":null})");
}

TEST(ShaderInfo, ABuiltinWithoutANameIsListedByItsId) {
    EXPECT_EQ(json::to_compact_text(builtin_shader_json("plain", "fn effect(uv: vec2<f32>)")),
              R"({"about":null,"id":"plain","name":"plain"})");
}

TEST(ShaderInfo, TheDefaultShaderIsRoundedCornersWithTenBuiltins) {
    json::Value answer = shader_info_answer(shader_filter({}));
    EXPECT_TRUE(answer.find("error")->is_null());
    EXPECT_EQ(*answer.find("name")->if_string(), "Rounded corners");
    EXPECT_EQ(answer.find("builtins")->if_array()->size(), builtin_shader_keys().size());
    const json::Array& params = *answer.find("params")->if_array();
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(*params[0].find("name")->if_string(), "corner_radius");
    EXPECT_EQ(*params[2].find("default")->if_string(), "#ffffffff");
}

TEST(ShaderInfo, AShaderThatCannotRunSaysWhy) {
    struct Case {
        PropertyBag props;
        std::string_view error;
    };
    const Case cases[] = {
        {with("shader", PropertyText{"no_such"}), "pick a shader"},
        {with("shader", PropertyEnum{"file"}), "pick a shader"},
    };
    for (const Case& c : cases) {
        json::Value answer = shader_info_answer(shader_filter(c.props));
        EXPECT_EQ(*answer.find("error")->if_string(), c.error);
        EXPECT_TRUE(answer.find("name")->is_null());
        EXPECT_TRUE(answer.find("params")->if_array()->empty());
        EXPECT_FALSE(answer.find("builtins")->if_array()->empty());
    }
    PropertyBag missing = with("shader", PropertyText{"file"});
    missing.values.emplace("file", PropertyPath{"/nonexistent/tandra.wgsl"});
    json::Value answer = shader_info_answer(shader_filter(missing));
    EXPECT_EQ(*answer.find("error")->if_string(),
              "can't read /nonexistent/tandra.wgsl: No such file or directory");
}

// The error of a filter set to the shader file `path`.
std::string file_error(const std::string& path) {
    PropertyBag props = with("shader", PropertyText{"file"});
    props.values.emplace("file", PropertyPath{path});
    json::Value answer = shader_info_answer(shader_filter(props));
    const std::string* error = answer.find("error")->if_string();
    return error == nullptr ? std::string("(no error)") : *error;
}

std::string scratch(const char* name) {
    return ::testing::TempDir() + "tandra-shader-info-" + std::to_string(getpid()) + "-" + name;
}

TEST(ShaderInfo, AShaderFileLargerThanOneMebibyteIsRefused) {
    const std::string path = scratch("big.wgsl");
    std::ofstream(path, std::ios::binary)
        << "fn effect(uv: vec2<f32>) -> vec4<f32> { return vec4<f32>(1.0); }\n"
        << std::string(1024 * 1024, ' ');
    EXPECT_EQ(file_error(path), "can't read " + path + ": it's larger than 1048576 bytes");
    std::remove(path.c_str());
}

TEST(ShaderInfo, AFifoWithoutAWriterIsRefusedAtOnce) {
    const std::string path = scratch("fifo");
    ::unlink(path.c_str());
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(file_error(path), "can't read " + path + ": it isn't a regular file");
    std::remove(path.c_str());
}

TEST(ShaderInfo, ADeviceIsRefusedUnread) {
    EXPECT_EQ(file_error("/dev/zero"), "can't read /dev/zero: it isn't a regular file");
}

TEST(ShaderInfo, ASmallShaderFileIsRead) {
    const std::string path = scratch("small.wgsl");
    std::ofstream(path, std::ios::binary)
        << "//@ name: Plain\nfn effect(uv: vec2<f32>) -> vec4<f32> { return vec4<f32>(1.0); }\n";
    PropertyBag props = with("shader", PropertyText{"file"});
    props.values.emplace("file", PropertyPath{path});
    json::Value answer = shader_info_answer(shader_filter(props));
    EXPECT_TRUE(answer.find("error")->is_null());
    EXPECT_EQ(*answer.find("name")->if_string(), "Plain");
    std::remove(path.c_str());
}

}  // namespace
}  // namespace tandra
