// The pure rules of presenters: the window kinds refused, views compared with NaN, the status
// text, the projector's default view, fitting a ratio into a box, the acquire error texts and
// their run of validation errors, the test switch, and the surface choices.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "gpu/surface/surface_abi.h"
#include "render/card/presenters/present_records.h"
#include "render/card/presenters/surface_choices.h"

namespace tandra::present {
namespace {

TEST(NativeWindowRefusal, EachKindIsCheckedByItsOwnFields) {
    int thing = 0;
    struct Case {
        NativeWindow window;
        std::optional<std::string> refusal;
    };
    const Case cases[] = {
        {{.tag = 0, .handle = 0}, "no window"},
        {{.tag = 0, .handle = 7}, std::nullopt},
        {{.tag = 9, .handle = 0}, "no window"},  // an unknown tag is a Windows window
        {{.tag = 1, .window_id = 0, .connection = &thing}, "no window"},
        {{.tag = 1, .window_id = 5}, std::nullopt},
        {{.tag = 2}, std::nullopt},
        {{.tag = 3, .connection = nullptr, .surface = &thing}, "no Wayland display"},
        {{.tag = 3, .connection = &thing, .surface = nullptr}, "no Wayland surface"},
        {{.tag = 3, .connection = &thing, .surface = &thing}, std::nullopt},
        {{.tag = 4}, "a Metal layer outside macOS"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(native_window_refusal(c.window), c.refusal) << "tag " << c.window.tag;
    }
}

TEST(SameView, EveryFieldCountsAndANaNNeverEquals) {
    PresentView a = default_view(640, 360, 320, 180);
    EXPECT_TRUE(same_view(a, a));
    PresentView b = a;
    b.draw = 2;
    EXPECT_FALSE(same_view(a, b));
    b = a;
    b.at[1] = 1;
    EXPECT_FALSE(same_view(a, b));
    b = a;
    b.m[3] = 0.25;
    EXPECT_FALSE(same_view(a, b));
    PresentView with_nan = a;
    with_nan.covers[2] = std::nan("");
    EXPECT_FALSE(same_view(with_nan, with_nan));
}

TEST(FormatPresentStatus, ListsTheCountsThatHappenedInTheirOrder) {
    PresentStats never{.window_width = 800, .window_height = 600};
    EXPECT_EQ(format_present_status(never),
              "the presenter was never given anything to draw (window 800x600, surface 0x0)");
    PresentStats some{.window_width = 640,
                      .window_height = 360,
                      .surface_width = 640,
                      .surface_height = 360,
                      .woke = 3,
                      .occluded = 2,
                      .presented = 1};
    EXPECT_EQ(format_present_status(some),
              "woke 3 times: 2 the window not visible (occluded), 1 presented (window 640x360, "
              "surface 640x360)");
    PresentStats all{.window_width = 1,
                     .window_height = 2,
                     .surface_width = 3,
                     .surface_height = 4,
                     .woke = 9,
                     .not_at_size = 1,
                     .occluded = 2,
                     .timeouts = 3,
                     .outdated = 4,
                     .acquire_errors = 5,
                     .presented = 6};
    EXPECT_EQ(format_present_status(all),
              "woke 9 times: 2 the window not visible (occluded), 3 no picture from the system in "
              "time, 4 the surface outdated, 5 acquire errors, 1 the surface not at the window's "
              "size yet, 6 presented (window 1x2, surface 3x4)");
}

TEST(DefaultView, PutsTheFrameUnscaledInTheMiddle) {
    const PresentView view = default_view(1001, 600, 1920, 1080);
    EXPECT_EQ(view.pos, (std::array<int32_t, 2>{-459, -240}));
    EXPECT_EQ(view.size, (std::array<uint32_t, 2>{1001, 600}));
    EXPECT_EQ(view.draw, 1);
    EXPECT_EQ(view.src, (std::array<uint32_t, 2>{1920, 1080}));
    EXPECT_EQ(view.covers, (std::array<double, 4>{-459, -240, 1920, 1080}));
    EXPECT_EQ(view.m, (std::array<double, 4>{1, 0, 1, 0}));
    EXPECT_EQ(default_view(0, 0, 4, 4).size, (std::array<uint32_t, 2>{1, 1}));
}

TEST(FitSize, GivesTheLargestSizeOfTheRatioInTheBox) {
    struct Case {
        uint32_t bw, bh, w, h;
        std::array<uint32_t, 2> fitted;
    };
    const Case cases[] = {
        {1920, 1080, 1000, 1000, {1080, 1080}},
        {100, 100, 0, 0, {100, 100}},
        {100, 100, 1920, 1080, {100, 56}},
        {0, 0, 16, 9, {1, 1}},
        {1000, 10, 1, 1000, {1, 10}},  // rounds to 0 columns: at least 1
        {4294967295u, 4294967295u, 4294967295u, 1, {4294967295u, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fit_size(c.bw, c.bh, c.w, c.h), c.fitted)
            << c.bw << "x" << c.bh << " " << c.w << ":" << c.h;
    }
}

TEST(CollapseWhitespace, JoinsWordsWithOneSpace) {
    EXPECT_EQ(collapse_whitespace("  a \t\n b  c  "), "a b c");
    EXPECT_EQ(collapse_whitespace(""), "");
    EXPECT_EQ(collapse_whitespace(" \n "), "");
    EXPECT_EQ(collapse_whitespace("one"), "one");
    EXPECT_EQ(collapse_whitespace("x\u00a0\u2003y"), "x y");
}

TEST(PickErrorText, TakesTheFirstScopeThatCaughtSomething) {
    const PickedError a = pick_error_text(std::string(" bad\n texture "), std::string("oom"));
    EXPECT_EQ(a.side, ErrorSide::Validation);
    EXPECT_EQ(a.text, "bad texture");
    const PickedError b = pick_error_text(std::nullopt, std::string("no   memory"));
    EXPECT_EQ(b.side, ErrorSide::OutOfMemory);
    EXPECT_EQ(b.text, "no memory");
    EXPECT_EQ(pick_error_text(std::nullopt, std::nullopt).side, ErrorSide::Neither);
}

TEST(ClassifyAcquireError, TheThirdValidationErrorWithinFiveSecondsIsFatal) {
    using namespace std::chrono_literals;
    const PresentClock::time_point t0{};
    const PickedError validation{ErrorSide::Validation, "bad"};
    ValidationRun run;
    EXPECT_EQ(classify_acquire_error(run, validation, t0).fatal, false);
    EXPECT_EQ(classify_acquire_error(run, validation, t0 + 1s).text, "Validation: bad");
    const AcquireVerdict third = classify_acquire_error(run, validation, t0 + 5s);
    EXPECT_TRUE(third.fatal);  // exactly 5 s still belongs to the run
    EXPECT_EQ(third.text, "Validation: bad (3 times in a row)");

    ValidationRun spaced;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(classify_acquire_error(spaced, validation, t0 + i * 6s).fatal) << i;
    }
    // A run that started later than now counts as no time passed.
    ValidationRun early{.start = t0 + 10s, .count = 2};
    EXPECT_TRUE(classify_acquire_error(early, validation, t0).fatal);
}

TEST(ClassifyAcquireError, OutOfMemoryAndNoMessageAreFatalAtOnce) {
    ValidationRun run;
    const AcquireVerdict oom =
        classify_acquire_error(run, {ErrorSide::OutOfMemory, "heap"}, PresentClock::now());
    EXPECT_TRUE(oom.fatal);
    EXPECT_EQ(oom.text, "Out of memory: heap");
    const AcquireVerdict none = classify_acquire_error(run, {}, PresentClock::now());
    EXPECT_TRUE(none.fatal);
    EXPECT_TRUE(none.text.starts_with(
        "Device lost: the graphics driver lost the device while the preview was drawn on it ("))
        << none.text;
    EXPECT_TRUE(none.text.ends_with(": Validation, no message)")) << none.text;
    EXPECT_EQ(run.count, 0u);
}

TEST(ParseFailAfter, ReadsMillisecondsWithAnOptionalPlus) {
    const auto d3d = parse_fail_after(" +2500 ", gpu::Backend::D3D12);
    ASSERT_TRUE(d3d);
    EXPECT_EQ(d3d->delay, std::chrono::milliseconds(2500));
    EXPECT_EQ(d3d->text, "DXGI_ERROR_DEVICE_REMOVED (injected for a test)");
    EXPECT_EQ(parse_fail_after("0", gpu::Backend::Vulkan)->text,
              "VK_ERROR_DEVICE_LOST (injected for a test)");
    EXPECT_EQ(parse_fail_after("7", gpu::Backend::Metal)->text,
              "MTLCommandBufferErrorDeviceRemoved (injected for a test)");
    EXPECT_EQ(parse_fail_after("7", gpu::Backend::OpenGlEs)->text,
              "the device was lost (injected for a test)");
    for (std::string_view bad :
         {"-5", "abc", "+", "-", "", "  ", "12a", "++1", "18446744073709551616", "\xff"}) {
        EXPECT_FALSE(parse_fail_after(bad, gpu::Backend::D3D12)) << bad;
    }
    EXPECT_TRUE(parse_fail_after("18446744073709551615", gpu::Backend::D3D12));
}

TEST(SurfaceChoices, PickEightBitFormatsMailboxAndOpaque) {
    const uint32_t rgba_only[] = {WGPUTextureFormat_RGBA8Unorm};
    EXPECT_EQ(choose_surface_format(rgba_only), uint32_t{WGPUTextureFormat_RGBA8Unorm});
    const uint32_t both[] = {WGPUTextureFormat_RGBA8UnormSrgb, WGPUTextureFormat_RGBA8Unorm,
                             WGPUTextureFormat_BGRA8Unorm};
    EXPECT_EQ(choose_surface_format(both), uint32_t{WGPUTextureFormat_BGRA8Unorm});
    const uint32_t half[] = {WGPUTextureFormat_RGBA16Float};
    EXPECT_EQ(choose_surface_format(half).error(),
              "no 8-bit format to present in (offered RGBA16Float)");
    const uint32_t srgb[] = {WGPUTextureFormat_RGBA8UnormSrgb, WGPUTextureFormat_RGBA16Float};
    EXPECT_EQ(choose_surface_format(srgb).error(),
              "no 8-bit format to present in (offered RGBA8UnormSrgb, RGBA16Float)");

    const uint32_t fifo[] = {WGPUPresentMode_Fifo, WGPUPresentMode_Immediate};
    const uint32_t mailbox[] = {WGPUPresentMode_Fifo, WGPUPresentMode_Mailbox};
    EXPECT_EQ(choose_present_mode(fifo), uint32_t{WGPUPresentMode_Fifo});
    EXPECT_EQ(choose_present_mode(mailbox), uint32_t{WGPUPresentMode_Mailbox});

    const uint32_t autos[] = {WGPUCompositeAlphaMode_Auto};
    const uint32_t opaque[] = {WGPUCompositeAlphaMode_Auto, WGPUCompositeAlphaMode_Opaque};
    const uint32_t premultiplied[] = {WGPUCompositeAlphaMode_Premultiplied};
    EXPECT_EQ(choose_alpha_mode(autos), uint32_t{WGPUCompositeAlphaMode_Auto});
    EXPECT_EQ(choose_alpha_mode(opaque), uint32_t{WGPUCompositeAlphaMode_Opaque});
    EXPECT_EQ(choose_alpha_mode(premultiplied).error(), "this window can't be presented opaque");
}

}  // namespace
}  // namespace tandra::present
