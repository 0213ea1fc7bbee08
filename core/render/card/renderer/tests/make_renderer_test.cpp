#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gpu/card_listing.h"
#include "gpu/cards/notices.h"
#include "gpu/tests/gpu_testing.h"
#include "media/decode_card/decode_card.h"
#include "render/card/renderer/make_renderer.h"

namespace tandra::render {
namespace {

struct Made {
    // Shared with the renderer's health record, which may print while the renderer goes.
    std::shared_ptr<std::vector<std::string>> printed =
        std::make_shared<std::vector<std::string>>();
    std::optional<Result<GpuRenderer, RenderError>> renderer;
};

// Makes a renderer on the tests' instance with `setup`'s choice and hooks, collecting its lines.
Made make(RendererSetup setup) {
    Made made;
    auto instance = gpu::testing::test_instance();
    if (!instance) {
        ADD_FAILURE() << instance.error().message;
        return made;
    }
    setup.instance = *instance;
    setup.print = [printed = made.printed](std::string_view line) { printed->emplace_back(line); };
    if (!setup.saved_choice) {
        setup.saved_choice = [] { return std::optional<gpu::AdapterId>(); };
    }
    made.renderer.emplace(make_renderer(setup));
    return made;
}

std::vector<std::string> gpu_lines(const Made& made) {
    std::vector<std::string> lines;
    for (const std::string& line : *made.printed) {
        if (line.starts_with("[gpu] ")) {
            lines.push_back(line);
        }
    }
    return lines;
}

gpu::AdapterId listed_card() {
    auto instance = gpu::testing::test_instance();
    EXPECT_TRUE(instance.has_value());
    gpu::CardListing listing = gpu::list_cards(**instance, gpu::SysfsPciDevices());
    EXPECT_FALSE(listing.cards.empty());
    return listing.cards.empty() ? gpu::AdapterId{} : listing.cards.front().listed.id;
}

TEST(MakeRenderer, WithoutAChoiceItDrawsOnTheAutomaticCardAndSaysWhy) {
    Made made = make({});
    ASSERT_TRUE(made.renderer && made.renderer->has_value())
        << render_error_text(made.renderer->error());
    GpuRenderer& r = **made.renderer;
    auto lines = gpu_lines(made);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[gpu] drawing scenes on " + r.card.display_name + " (" + r.card.kind +
                            ", " + r.card.api +
                            "), Automatic: the card the graphics API offers for high "
                            "performance\n");
    EXPECT_EQ(r.card.api, "OpenGL");
    EXPECT_EQ(r.adapter_description, r.card.display_name + " (Gl)");
    EXPECT_TRUE(gpu::take_notices().empty());
    // The card's own largest 2-D texture, not the library's default.
    EXPECT_EQ(r.device.limits().maxTextureDimension2D,
              r.adapter.limits().limits.maxTextureDimension2D);
    EXPECT_TRUE(r.yuv.pipeline);
    EXPECT_TRUE(r.pipelines.effects);
    EXPECT_GE(r.pictures->readers().reader_count(), 2u);
    EXPECT_LE(r.pictures->readers().reader_count(), 4u);
    EXPECT_EQ(r.transport.flags, transport_bit(FrameTransport::shared_memory));
    EXPECT_FALSE(r.health->loss_reason().has_value());

    Made second = make({});
    ASSERT_TRUE(second.renderer && second.renderer->has_value());
    EXPECT_NE((**second.renderer).number, r.number);

    // A renderer let go on purpose is not a lost device.
    made.renderer.reset();
    for (const std::string& line : *made.printed) {
        EXPECT_EQ(line.find("DEVICE LOST"), std::string::npos) << line;
    }
}

// A built-in program that does not compile fails the renderer with the module's name and the
// compiler's place, instead of a renderer that draws black.
TEST(MakeRenderer, ABrokenBuiltinProgramFailsTheRendererNamingTheModule) {
    for (std::string broken :
         {"quads", "quads plain", "filters", "aurora", "visualizer", "led text", "input overlay",
          "yuv in", "nv12", "transitions", "effects"}) {
        SCOPED_TRACE(broken);
        RendererSetup setup;
        setup.module_text = [broken](std::string_view label, std::string text) {
            return label == broken ? text + "\nfn broken() -> f32 { return vec2f(1.0); }\n" : text;
        };
        Made made = make(setup);
        ASSERT_TRUE(made.renderer.has_value());
        ASSERT_FALSE(made.renderer->has_value());
        const RenderError& error = made.renderer->error();
        EXPECT_EQ(error.kind, RenderError::Kind::Program);
        EXPECT_EQ(error.text.rfind(broken + ":", 0), 0u) << error.text;
        EXPECT_EQ(render_error_text(error).rfind("GPU program: " + broken + ":", 0), 0u);
    }
}

TEST(MakeRenderer, AChosenCardThatIsHereIsUsed) {
    gpu::AdapterId chosen = listed_card();
    RendererSetup setup;
    setup.saved_choice = [chosen] { return std::optional(chosen); };
    Made made = make(setup);
    ASSERT_TRUE(made.renderer && made.renderer->has_value())
        << render_error_text(made.renderer->error());
    auto lines = gpu_lines(made);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with("), chosen in Settings › Graphics cards\n")) << lines[0];
    EXPECT_TRUE(gpu::take_notices().empty());
    // The hardware decoder is told to decode on the card that draws.
    EXPECT_EQ(decode_card(), chosen);
}

// A chosen card found under its name in another slot is used, and the line before says how it
// was found.
TEST(MakeRenderer, AChosenCardMovedToAnotherSlotIsFoundByItsName) {
    gpu::AdapterId chosen = listed_card();
    chosen.pci = "7f:1f.7";
    RendererSetup setup;
    setup.saved_choice = [chosen] { return std::optional(chosen); };
    Made made = make(setup);
    ASSERT_TRUE(made.renderer && made.renderer->has_value())
        << render_error_text(made.renderer->error());
    auto lines = gpu_lines(made);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[gpu] the chosen card " + chosen.name +
                            " was found by its name, in another slot (" +
                            (**made.renderer).card.display_name + ")\n");
    EXPECT_TRUE(lines[1].ends_with("), chosen in Settings › Graphics cards\n")) << lines[1];
}

// A chosen card that is gone: Automatic draws, one line says why, and the notice comes once per
// card however often the renderer is made.
TEST(MakeRenderer, AMissingChosenCardFallsBackToAutomaticWithOneNotice) {
    gpu::AdapterId here = listed_card();
    gpu::AdapterId gone{"Imaginary Card 9000", 0x10de, 0x2204, "41:00.0", std::nullopt};
    RendererSetup setup;
    setup.saved_choice = [gone] { return std::optional(gone); };
    gpu::take_notices();
    for (int start = 0; start < 2; ++start) {
        Made made = make(setup);
        ASSERT_TRUE(made.renderer && made.renderer->has_value())
            << render_error_text(made.renderer->error());
        const GpuRenderer& r = **made.renderer;
        std::string note = "Imaginary Card 9000 isn't here (the cards here: " + here.name + ")";
        auto lines = gpu_lines(made);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "[gpu] drawing scenes on " + r.card.display_name +
                                " (Automatic): the card chosen in Settings › Graphics cards "
                                "can't be used: " +
                                note + "\n");
        auto notices = gpu::take_notices();
        if (start == 0) {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0], "The graphics card chosen to draw scenes on can't be used (" +
                                      note + "), so Studio draws on " + r.card.display_name +
                                      " for now. Your choice is kept and used again once that "
                                      "card is back (the next time Studio starts).");
        } else {
            EXPECT_TRUE(notices.empty());
        }
    }
}

// The chosen card's device refuses to open: Automatic is tried with the same request; when that
// refuses too, the error is the second refusal's.
TEST(MakeRenderer, AChosenCardWhoseDeviceWontOpenFallsBackToAutomatic) {
    gpu::AdapterId chosen = listed_card();
    chosen.name += " ";  // the same card, and a key no other test uses
    for (int refusals : {1, 2}) {
        SCOPED_TRACE(std::to_string(refusals) + " refusals");
        int requests = 0;
        RendererSetup setup;
        setup.saved_choice = [chosen] { return std::optional(chosen); };
        setup.request_device = [&](gpu::Adapter& adapter,
                                   const gpu::DeviceOptions& options) -> Result<gpu::Device> {
            ++requests;
            if (requests <= refusals) {
                return fail("refusal " + std::to_string(requests));
            }
            return adapter.request_device(options);
        };
        Made made = make(setup);
        ASSERT_TRUE(made.renderer.has_value());
        EXPECT_EQ(requests, 2);
        if (refusals == 2) {
            ASSERT_FALSE(made.renderer->has_value());
            EXPECT_EQ(made.renderer->error(),
                      (RenderError{RenderError::Kind::Device, "refusal 2"}));
            continue;
        }
        ASSERT_TRUE(made.renderer->has_value()) << render_error_text(made.renderer->error());
        auto lines = gpu_lines(made);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].ends_with("can't be used: " + (**made.renderer).card.display_name +
                                       " is here but its device wouldn't open (refusal 1)\n"))
            << lines[0];
        EXPECT_EQ(gpu::take_notices().size(), 1u);
    }
}

TEST(MakeRenderer, TheNotesNameTheChoiceAndTheCardsHere) {
    gpu::AdapterId named{"Card A", 0x10de, 0x2204, std::nullopt, std::nullopt};
    gpu::AdapterId nameless{"", 0x1002, 0x73bf, std::nullopt, std::nullopt};
    const std::vector<std::string> two = {"Card B", "Card C"};
    EXPECT_EQ(missing_card_note(named, two), "Card A isn't here (the cards here: Card B, Card C)");
    EXPECT_EQ(missing_card_note(named, {}), "Card A isn't here (the cards here: none)");
    EXPECT_EQ(missing_card_note(nameless, {}), "AMD 73bf isn't here (the cards here: none)");
    EXPECT_EQ(choice_notice_key(named), "draw:name:10de:2204:Card A");
}

TEST(MakeRenderer, ErrorsReadAsTheirKindSays) {
    using K = RenderError::Kind;
    struct Case {
        RenderError error;
        std::string text;
    };
    const Case cases[] = {
        {{K::NoAdapter, "none"}, "no GPU adapter: none"},
        {{K::Device, "refused"}, "GPU device: refused"},
        {{K::Program, "blur"}, "GPU program: blur"},
        {{K::DeviceLost, "hung"}, "the graphics device was lost: hung"},
        {{K::NoMainCanvas, ""}, "the collection has no Main canvas"},
        {{K::Readback, "too many frames in flight"}, "readback: too many frames in flight"},
        {{K::NoCapture, "Scene 2"}, "no capture is showing in Scene 2"},
        {{K::OutOfMemory, ""}, "the graphics card is out of memory"},
        // An empty text leaves the words with their trailing blank and nothing after them.
        {{K::Readback, ""}, "readback: "},
        {{K::NoCapture, ""}, "no capture is showing in "},
        // The text is written as it stands: no quotes, no escapes, line breaks kept.
        {{K::Readback, "a \"b\"\nc"}, "readback: a \"b\"\nc"},
        // The kinds without a text of their own ignore what a raiser put there.
        {{K::OutOfMemory, "texture refused"}, "the graphics card is out of memory"},
        {{K::NoMainCanvas, "x"}, "the collection has no Main canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(render_error_text(c.error), c.text);
    }
}

}  // namespace
}  // namespace tandra::render
