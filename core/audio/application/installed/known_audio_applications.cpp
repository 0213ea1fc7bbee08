#include "audio/application/installed/known_audio_applications.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "audio/application/application_match.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

struct KnownAudioApplication {
    std::vector<std::string_view> executables;
    std::vector<std::string_view> bundles;
};

const std::array<KnownAudioApplication, 21> known_audio_applications = {{
    {{"spotify.exe"}, {"com.spotify.client"}},
    {{"discord.exe", "discordptb.exe", "discordcanary.exe"},
     {"com.hnc.discord", "com.hnc.discordptb", "com.hnc.discordcanary"}},
    {{"teamspeak.exe", "ts3client_win64.exe", "ts3client_win32.exe"},
     {"com.teamspeak.teamspeak3", "com.teamspeak.teamspeak"}},
    {{"applemusic.exe", "itunes.exe"}, {"com.apple.music", "com.apple.itunes"}},
    {{"tidal.exe"}, {"com.tidal.desktop"}},
    {{"deezer.exe"}, {"com.deezer.deezer-desktop"}},
    {{"amazon music.exe"}, {"com.amazon.music"}},
    {{"vlc.exe"}, {"org.videolan.vlc"}},
    {{"foobar2000.exe"}, {"com.foobar2000.mac"}},
    {{"musicbee.exe"}, {}},
    {{"aimp.exe"}, {}},
    {{"winamp.exe"}, {}},
    {{"mumble.exe"}, {"net.sourceforge.mumble.mumble", "info.mumble.mumble"}},
    {{"zoom.exe"}, {"us.zoom.xos"}},
    {{"ms-teams.exe", "teams.exe"}, {"com.microsoft.teams2", "com.microsoft.teams"}},
    {{"chrome.exe"}, {"com.google.chrome"}},
    {{"firefox.exe"}, {"org.mozilla.firefox"}},
    {{"msedge.exe"}, {"com.microsoft.edgemac"}},
    {{"brave.exe"}, {"com.brave.browser"}},
    {{"opera.exe"}, {"com.operasoftware.opera", "com.operasoftware.operagx"}},
    {{"elgato.wavelink.exe"}, {"com.elgato.wavelink"}},
}};

bool is_known_audio_application(const ApplicationIdentity& identity) {
    std::string file = to_lower(path_file_name(identity.executable));
    if (!file.empty() && file.find('.') == std::string::npos) {
        file += ".exe";  // a program built for this system carries no extension: "spotify"
    }
    const std::string bundle = identity.bundle_id ? to_lower(*identity.bundle_id) : std::string();
    return std::ranges::any_of(known_audio_applications, [&](const KnownAudioApplication& known) {
        return std::ranges::find(known.executables, file) != known.executables.end() ||
               (!bundle.empty() && std::ranges::find(known.bundles, bundle) != known.bundles.end());
    });
}

}  // namespace

std::pair<std::vector<ListedApplication>, std::vector<ListedApplication>> split_known_audio_apps(
    std::vector<ListedApplication> entries) {
    std::pair<std::vector<ListedApplication>, std::vector<ListedApplication>> lists;
    for (ListedApplication& entry : entries) {
        (is_known_audio_application(entry.identity) ? lists.first : lists.second)
            .push_back(std::move(entry));
    }
    return lists;
}

bool compare_installed_names(const ListedApplication& a, const ListedApplication& b) {
    return to_lower(a.identity.name) < to_lower(b.identity.name);
}

}  // namespace tandra::audio
