#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "render/lettering/text_engine/serve/text_job_pictures.h"
#include "render/lettering/text_engine/text_images.h"

namespace tandra::render {
namespace {

// The text layers' own fonts do not matter here: only DejaVu Sans counts as installed, in a
// folder removed when the test program ends.
struct DejavuOnly {
    std::string dir;
    DejavuOnly() {
        char folder[] = "/tmp/tandra-text-serve-XXXXXX";
        dir = mkdtemp(folder);
        std::filesystem::create_directories(dir + "/fonts");
        std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                        dir + "/fonts/DejaVuSans.ttf");
        std::ofstream(dir + "/fonts.conf")
            << "<?xml version=\"1.0\"?>\n<fontconfig><dir>" << dir << "/fonts</dir><cachedir>"
            << dir << "/cache</cachedir></fontconfig>\n";
    }
    ~DejavuOnly() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
};

TextEngine engine_over_dejavu() {
    static const DejavuOnly fonts;
    TextEngineOptions options;
    options.fontconfig_file = fonts.dir + "/fonts.conf";
    return new_text_engine(options);
}

TextSpec sample_spec() {
    TextSpec spec;
    spec.family = "Dejavu Sans; with ; semicolons";
    spec.size_tenths = 361;
    spec.weight = 700;
    spec.line_permille = 1300;
    spec.align = 2;
    spec.pad = 4;
    spec.gdi_sizing = true;
    spec.led_lettering = 1;
    spec.text_box = TextBox{640, 100, true, 120, 3, 1};
    return spec;
}

TEST(TextJobPictures, TheLayoutKeyCarriesEveryLayoutField) {
    TextJob job;
    job.text = "Hello";
    job.layout_key = text_layout_key(sample_spec());
    TextSpec want = sample_spec();
    want.text = "Hello";
    EXPECT_EQ(text_spec_of_job(job), want);

    TextSpec free = sample_spec();
    free.text_box.reset();
    job.layout_key = text_layout_key(free);
    EXPECT_FALSE(text_spec_of_job(job)->text_box.has_value());
}

TEST(TextJobPictures, TheJobsRevealBecomesTheSpecsReveal) {
    TextJob job;
    job.text = "Hi";
    job.layout_key = text_layout_key(sample_spec());
    job.reveal_progress = 2500;
    job.scramble_step = 9;
    job.reveal_mode = 4;
    job.typing_source = Uuid{{5}};
    job.reveal_cursor = RevealCursor::Shown;
    const TextSpec shown = *text_spec_of_job(job);
    EXPECT_EQ(shown.reveal, (RevealFrame{RevealKind::Scramble, 2500, true, 9}));
    EXPECT_EQ(shown.owner, Uuid{{5}});
    job.reveal_cursor = RevealCursor::None;
    EXPECT_FALSE(text_spec_of_job(job)->reveal->cursor);
    job.reveal_cursor = RevealCursor::WholeText;
    EXPECT_FALSE(text_spec_of_job(job)->reveal.has_value());
}

TEST(TextJobPictures, KeysNotWrittenByTheLayoutAreRefused) {
    const std::string good = text_layout_key(sample_spec());
    const std::vector<std::string> keys{std::string(),
                                        std::string("font:Inter|480"),
                                        "tx2" + good.substr(3),
                                        "tx1;480;400;0;3;0;0;0;-;Inter",
                                        "tx1;480;400;0;0;0;0;0;1,2,3;Inter",
                                        "tx1;-5;400;0;0;0;0;0;-;Inter",
                                        "tx1;480;400;0;0;0;2;0;-;Inter"};
    for (const std::string& key : keys) {
        TextJob job;
        job.layout_key = key;
        const auto spec = text_spec_of_job(job);
        ASSERT_FALSE(spec.has_value()) << key;
        EXPECT_EQ(spec.error().message, "not a text layout key: \"" + key + "\"");
    }
}

TEST(TextJobPictures, JobsAreDrawnWithinTheLimitAndLeaveNoPictureBehind) {
    auto engine = std::make_shared<TextEngine>(engine_over_dejavu());
    const auto rasterize = text_job_rasterizer(engine);
    TextSpec spec;
    spec.family = "DejaVu Sans";
    spec.size_tenths = 200;
    spec.text_box = TextBox{10000, 40};
    TextJob job;
    job.text = "Wide box";
    job.layout_key = text_layout_key(spec);
    const TextBitmap bitmap = rasterize(job, 4096);
    EXPECT_EQ(bitmap.width, 4096u);
    EXPECT_EQ(bitmap.asked.width, 10000u);
    EXPECT_EQ(bitmap.asked.height, 40u);
    ASSERT_TRUE(bitmap.pixels);
    EXPECT_EQ(bitmap.pixels->size(), size_t{bitmap.width} * bitmap.height * 4);
    EXPECT_TRUE(engine->images.empty());

    job.layout_key = "garbage";
    const TextBitmap none = rasterize(job, 4096);
    EXPECT_EQ(none.width, 1u);
    EXPECT_EQ(none.height, 1u);
    EXPECT_EQ(*none.pixels, std::vector<uint8_t>(4, 0));
}

}  // namespace
}  // namespace tandra::render
