#include "gpu/cards/video_engines.h"

#include <gtest/gtest.h>

#include "card_printing.h"

namespace tandra::gpu {
namespace {

class FakeListing : public SystemAdapterListing {
  public:
    explicit FakeListing(std::vector<SystemAdapter> adapters) : adapters_(std::move(adapters)) {}
    std::vector<SystemAdapter> adapters() const override {
        ++calls;
        return adapters_;
    }
    mutable int calls = 0;

  private:
    std::vector<SystemAdapter> adapters_;
};

AdapterId card(std::string name, uint32_t vendor, uint32_t device,
               std::optional<std::string> pci = std::nullopt,
               std::optional<std::string> luid = std::nullopt) {
    return AdapterId{std::move(name), vendor, device, std::move(pci), std::move(luid)};
}

const AdapterId rtx =
    card("NVIDIA GeForce RTX 3090", 0x10DE, 0x2204, "01:00.0", "0x00000000_0x0000abcd");
const AdapterId radeon = card("AMD Radeon RX 6800", 0x1002, 0x73BF, "03:00.0");
const AdapterId arc = card("Intel Arc A770", 0x8086, 0x56A0, "04:00.0");

TEST(VideoEngines, EncoderNamesFollowTheVendorWord) {
    EXPECT_EQ(hardware_encoder_name(rtx), "h264_nvenc");
    EXPECT_EQ(hardware_encoder_name(card("Some card", 0x1002, 0)), "h264_vaapi");
    EXPECT_EQ(hardware_encoder_name(card("Radeon Pro", 0, 0)), "h264_vaapi");
    EXPECT_EQ(hardware_encoder_name(arc), "h264_vaapi");
    EXPECT_EQ(hardware_encoder_name(card("Apple M2", 0x106B, 0)), std::nullopt);
    EXPECT_EQ(hardware_encoder_name(card("llvmpipe", 0, 0)), std::nullopt);
    EXPECT_EQ(hardware_encoder_names,
              (std::array<std::string_view, 2>{"h264_nvenc", "h264_vaapi"}));
    EXPECT_EQ(encoder_of_vendor("nvidia"), "h264_nvenc");
    EXPECT_EQ(encoder_of_vendor("amd"), "h264_vaapi");
    EXPECT_EQ(encoder_of_vendor("intel"), "h264_vaapi");
    EXPECT_EQ(encoder_of_vendor("apple"), std::nullopt);
    EXPECT_EQ(encoder_of_vendor("Intel"), std::nullopt);
}

TEST(VideoEngines, AVendorWithoutAnEncoderFails) {
    FakeListing listing({});
    auto found = hardware_encoder_for(card("Apple M2", 0x106B, 0), listing, CudaInventory{});
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().message, "Studio has no hardware encoder for Apple M2 on this system");
    EXPECT_EQ(listing.calls, 0);
}

TEST(VideoEngines, ACardNoLongerHereFails) {
    FakeListing listing({{arc, 0, false, "/dev/dri/renderD128"}});
    auto found = hardware_encoder_for(radeon, listing, CudaInventory{});
    ASSERT_FALSE(found);
    EXPECT_EQ(found.error().message,
              "Windows lists no adapter for AMD Radeon RX 6800 (PCI 03:00.0)");
}

TEST(VideoEngines, TheListedCardIsGivenWithItsIndexAndRenderNode) {
    // The listing names the card a little differently now: the listed identity is given.
    AdapterId listed_radeon = radeon;
    listed_radeon.name = "AMD Radeon RX 6800 XT";
    FakeListing listing(
        {{arc, 0, false, "/dev/dri/renderD128"}, {listed_radeon, 1, false, "/dev/dri/renderD129"}});
    auto found = hardware_encoder_for(radeon, listing, CudaInventory{});
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(*found, (HwEncoder{listed_radeon, "h264_vaapi", 1u, "/dev/dri/renderD129",
                                 std::nullopt, std::nullopt}));
}

TEST(VideoEngines, AChangedLuidIsFoundByTheSlot) {
    AdapterId after_restart = rtx;
    after_restart.luid = "0x00000000_0x00001111";
    FakeListing listing({{arc, 0, false, {}}, {after_restart, 1, false, {}}});
    CudaInventory cuda = std::vector<CudaDevice>{{"01:00.0", std::nullopt, 0}};
    auto found = hardware_encoder_for(rtx, listing, cuda);
    ASSERT_TRUE(found) << found.error().message;
    EXPECT_EQ(found->card, after_restart);
    EXPECT_EQ(found->adapter_index, 1u);
    // No LUID matches, so the slot finds the CUDA device.
    EXPECT_EQ(found->cuda_device, 0u);
    EXPECT_EQ(found->cuda_problem, std::nullopt);
}

TEST(VideoEngines, ALuidMatchesAnyListedEntryFirst) {
    // The slot-less entry with the card's LUID is taken before the find by slot and ids.
    AdapterId mirror = card("Mirror", 0x10DE, 0x2204, std::nullopt, rtx.luid);
    FakeListing listing({{rtx, 0, false, {}}, {mirror, 1, false, {}}});
    AdapterId asked = card("NVIDIA GeForce RTX 3090", 0x10DE, 0x2204, std::nullopt, rtx.luid);
    asked.pci = "09:00.0";
    auto found = hardware_encoder_for(asked, listing, CudaInventory{});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->adapter_index, 0u);  // the first entry with that LUID
}

TEST(VideoEngines, CudaDevicesMatchByLuidIgnoringCase) {
    FakeListing listing({{rtx, 0, false, {}}});
    CudaInventory cuda = std::vector<CudaDevice>{{"02:00.0", "0x00000000_0x00001234", 0},
                                                 {"07:00.0", "0X00000000_0X0000ABCD", 3}};
    auto found = hardware_encoder_for(rtx, listing, cuda);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->cuda_device, 3u);
}

TEST(VideoEngines, CudaProblemsAreTextsNotFailures) {
    FakeListing listing({{rtx, 0, false, {}}});
    CudaInventory two_others =
        std::vector<CudaDevice>{{"02:00.0", std::nullopt, 0}, {"05:00.0", std::nullopt, 1}};
    auto found = hardware_encoder_for(rtx, listing, two_others);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->cuda_device, std::nullopt);
    EXPECT_EQ(found->cuda_problem,
              "NVIDIA's driver lists no CUDA device for NVIDIA GeForce RTX 3090 (PCI 01:00.0) "
              "(2 listed)");
    CudaInventory failed = std::unexpected(std::string("no driver"));
    auto without = hardware_encoder_for(rtx, listing, failed);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->cuda_problem, "no driver");
    // Other encoders never carry CUDA fields.
    FakeListing intel({{arc, 0, false, {}}});
    auto qsv = hardware_encoder_for(arc, intel, failed);
    ASSERT_TRUE(qsv);
    EXPECT_EQ(qsv->cuda_problem, std::nullopt);
    EXPECT_EQ(qsv->cuda_device, std::nullopt);
}

TEST(VideoEngines, NvencWithoutCudaOnlyWhenTheDriverOffersNoDevice) {
    AdapterId software_nvidia = card("Virtual", 0x10DE, 0x0001);
    FakeListing listing({{arc, 0, false, {}}, {software_nvidia, 1, true, {}}, {rtx, 2, false, {}}});
    CudaInventory one = std::vector<CudaDevice>{{"09:00.0", std::nullopt, 0}};
    EXPECT_EQ(nvenc_card_without_cuda(listing, one), std::nullopt);
    auto none_listed = nvenc_card_without_cuda(listing, CudaInventory{});
    ASSERT_TRUE(none_listed);
    EXPECT_EQ(none_listed->card, rtx);  // the software adapter is passed over
    EXPECT_EQ(none_listed->adapter_index, 2u);
    EXPECT_EQ(none_listed->cuda_problem,
              "NVIDIA's driver lists no CUDA device for NVIDIA GeForce RTX 3090 (PCI 01:00.0) "
              "(0 listed)");
    auto failed = nvenc_card_without_cuda(listing, std::unexpected(std::string("no driver")));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->cuda_problem, "no driver");
    FakeListing no_nvidia({{arc, 0, false, {}}});
    EXPECT_EQ(nvenc_card_without_cuda(no_nvidia, CudaInventory{}), std::nullopt);
}

TEST(VideoEngines, DecodeDevicesAndTheirLabels) {
    EXPECT_EQ(decode_device_label(Nvdec{0}), "NVDEC (CUDA device 0)");
    EXPECT_EQ(decode_device_label(VaApi{"/dev/dri/renderD128"}), "VA-API (/dev/dri/renderD128)");
    EXPECT_EQ(decode_device_label(Direct3D11{1}), "Direct3D 11 (DXGI adapter 1)");
    EXPECT_EQ(decode_device_label(VideoToolbox{}), "VideoToolbox");
    DecodePlan single{arc, VaApi{"/dev/dri/renderD128"}, std::nullopt};
    EXPECT_EQ(decode_devices(single), (std::vector<DecodeDevice>{VaApi{"/dev/dri/renderD128"}}));
    DecodePlan both{rtx, Nvdec{2}, VaApi{"/dev/dri/renderD129"}};
    EXPECT_EQ(decode_devices(both),
              (std::vector<DecodeDevice>{Nvdec{2}, VaApi{"/dev/dri/renderD129"}}));
}

TEST(VideoEngines, RenderNodeDecodePlans) {
    CudaInventory cuda = std::vector<CudaDevice>{{"01:00.0", std::nullopt, 4}};
    auto nvidia = render_node_decode_plan({rtx, 0, false, "/dev/dri/renderD129"}, cuda);
    ASSERT_TRUE(nvidia);
    EXPECT_EQ(decode_devices(*nvidia),
              (std::vector<DecodeDevice>{Nvdec{4}, VaApi{"/dev/dri/renderD129"}}));
    auto intel = render_node_decode_plan({arc, 1, false, "/dev/dri/renderD128"}, cuda);
    ASSERT_TRUE(intel);
    EXPECT_EQ(decode_devices(*intel), (std::vector<DecodeDevice>{VaApi{"/dev/dri/renderD128"}}));
    EXPECT_EQ(render_node_decode_plan({radeon, 2, false, std::nullopt}, cuda).has_value(), false);
}

}  // namespace
}  // namespace tandra::gpu
