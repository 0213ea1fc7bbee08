#include "platforms/catalog.h"

#include <optional>
#include <string>
#include <vector>

namespace tandra::platforms {
namespace {

Platform make(std::string id, std::string name, uint8_t tier, uint32_t max_height,
              uint32_t max_fps, Keyframe keyframe, uint32_t max_kbps, std::vector<Rate> kbps,
              uint32_t audio_kbps_max, std::vector<CanvasKind> canvases) {
    Platform p;
    p.id = std::move(id);
    p.name = std::move(name);
    p.tier = tier;
    p.codecs = {"h264"};
    p.max_height = max_height;
    p.max_fps = max_fps;
    p.keyframe = keyframe;
    p.max_kbps = max_kbps;
    p.kbps = std::move(kbps);
    p.audio_kbps_max = audio_kbps_max;
    p.canvases = std::move(canvases);
    return p;
}

Platform with_help(Platform p, std::string key_help, std::optional<std::string> notes = {}) {
    p.key_help = std::move(key_help);
    p.notes = std::move(notes);
    return p;
}

// How the platform shows in lists and where the editor sends the user for its key.
void present(Platform& p, std::string color, std::string dashboard, std::vector<Server> servers = {}) {
    p.color = std::move(color);
    p.dashboard = std::move(dashboard);
    p.servers = std::move(servers);
}

// Rumble's routes: the classic one sets nothing of its own; Studio's direct one takes 4K60.
std::vector<Ingest> rumble_ingests() {
    Ingest classic;
    classic.id = "classic";
    classic.name = "Classic RTMP (up to 1080p)";
    Ingest direct;
    direct.id = "studio_direct";
    direct.name = "Rumble Studio Direct RTMP (up to 4K60)";
    direct.key_help =
        "Rumble Studio › your room › Direct RTMP: copy the Stream URL and Stream key "
        "there (a static key you can reset). Rumble Studio takes one Direct RTMP room at a time.";
    direct.notes =
        "Direct RTMP sends into Rumble Studio, which takes up to 4K60 at 30 Mb/s. Rumble's page "
        "names no keyframe interval or audio rate, so Studio keeps Rumble's classic ones (2 s, AAC "
        "128 kb/s).";
    direct.max_height = 2160;
    direct.max_fps = 60;
    direct.max_kbps = 30000;
    direct.kbps = std::vector<Rate>{{2160, 60, 30000}, {2160, 30, 24000}, {1440, 60, 20000},
                                    {1440, 30, 12000}, {1080, 60, 10000}, {1080, 30, 8000},
                                    {720, 60, 6000},   {720, 30, 4000}};
    return {classic, direct};
}

std::vector<Platform> build() {
    using enum CanvasKind;
    const Keyframe every_2{2, {}, {}};
    std::vector<Platform> all;
    all.push_back(with_help(
        make("twitch", "Twitch", 1, 1080, 60, every_2, 6000,
             {{1080, 60, 6000}, {1080, 30, 4500}, {720, 60, 4500}, {720, 30, 3000}}, 160, {main}),
        "Twitch: Creator Dashboard › Settings › Stream › Primary Stream key",
        "Single-track H.264, horizontal. Twitch's vertical comes only as Dual Format (both "
        "canvases in one Enhanced Broadcasting stream), which arrives with Enhanced "
        "Broadcasting."));
    all.push_back(with_help(
        make("youtube", "YouTube", 1, 2160, 60, {{}, 4, 2}, 51000,
             {{2160, 60, 50000}, {2160, 30, 42000}, {1440, 60, 34000}, {1440, 30, 21000},
              {1080, 60, 17000}, {1080, 30, 14000}, {720, 60, 8000}, {720, 30, 8000}},
             128, {main, vertical}),
        "YouTube Studio › Go live › Stream › Stream key",
        "H.264 at YouTube's recommended rates (Help 2853702, read 2026-10-04); HEVC/AV1 over "
        "Enhanced RTMP after a capability test."));
    all.push_back(with_help(
        make("kick", "Kick", 1, 1080, 60, every_2, 8000,
             {{1080, 60, 8000}, {1080, 30, 6000}, {720, 60, 6000}, {720, 30, 4000}}, 160, {main}),
        "Kick: Creator Dashboard › Settings › Stream URL & Key"));
    all.push_back(with_help(
        make("rumble", "Rumble", 2, 1080, 60, every_2, 8000,
             {{1080, 60, 4500}, {1080, 30, 4500}, {720, 60, 4000}, {720, 30, 3000}}, 128, {main}),
        "Rumble: Go Live › Streaming software › Stream URL and key",
        "Classic RTMP tops out at 1080p, and streams on it are reported held to about 4.5 Mb/s. "
        "For 1440p or 4K, or more than 4.5 Mb/s, use Rumble Studio Direct RTMP (pick it under "
        "Ingest)."));
    all.back().ingests = rumble_ingests();
    all.push_back(with_help(make("linkedin", "LinkedIn", 2, 1080, 30, every_2, 6000,
                                 {{1080, 30, 6000}, {720, 30, 4000}}, 128, {main}),
                            "LinkedIn: Live event › Streaming software › Stream URL and key",
                            "Tops out at 1080p30: a 60 fps canvas is sent at 30."));
    all.push_back(make("tiktok", "TikTok", 2, 1080, 30, every_2, 6000,
                       {{1080, 30, 4500}, {720, 30, 2500}}, 160, {vertical, main}));
    all.back().key_per_stream = true;
    all.push_back(make("instagram", "Instagram Live", 2, 720, 30, every_2, 6000,
                       {{720, 30, 4000}}, 160, {vertical}));
    all.back().key_per_stream = true;
    all.push_back(with_help(
        make("custom", "Custom RTMP / SRT", 3, 2160, 60, every_2, 51000,
             {{1080, 60, 6000}, {1080, 30, 4500}, {720, 60, 4500}, {720, 30, 3000}}, 160,
             {main, vertical}),
        "The server's address (rtmp://, rtmps:// or srt://) and its stream key, if it uses one"));
    all.back().key_optional = true;
    // Kick, Rumble, LinkedIn, TikTok and Instagram show each account its own server address.
    present(all[0], "#9146FF", "https://dashboard.twitch.tv/settings/stream",
            {{"Automatic", "rtmp://live.twitch.tv/app"}});
    present(all[1], "#FF0033", "https://studio.youtube.com/",
            {{"Primary", "rtmp://a.rtmp.youtube.com/live2"},
             {"Backup", "rtmp://b.rtmp.youtube.com/live2?backup=1"}});
    present(all[2], "#53FC18", "https://dashboard.kick.com/settings/stream");
    present(all[3], "#85C742", "https://rumble.com/account/live-streaming");
    present(all[4], "#0A66C2", "https://www.linkedin.com/video/golive/now/");
    present(all[5], "#FE2C55", "https://livecenter.tiktok.com/");
    present(all[6], "#E1306C", "https://www.instagram.com/");
    present(all[7], "#8E8E93", "");
    return all;
}

}  // namespace

std::span<const Platform> catalog_platforms() {
    static const std::vector<Platform> all = build();
    return all;
}

std::optional<Platform> catalog_lookup(std::string_view id) {
    for (const Platform& p : catalog_platforms()) {
        if (p.id == id) {
            return p;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::platforms
