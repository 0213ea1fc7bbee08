#pragma once
// Whether a web page imported from another streaming program is an alert page. Such a page came
// with its sound played to the speakers; when a collection opens, an alert-like page keeps its
// sound on the mixer and every other one is taken to be silent. The importer applies the same
// word test to the address it reads from the imported settings, and pages imported without
// audio settings are listed with the same test when a collection opens.

#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/records/sources/source.h"

namespace tandra {

// The trimmed, non-blank address a web page shows: its "url" (text, path or url), else the
// "url", else the "local_file" string of its "obs_settings" object. None when nothing is found.
std::optional<std::string> web_page_address(const Source& source);

// Whether the address (ASCII case ignored) names an alert, media share, text-to-speech, song
// request or sound tool, or holds a word such as "tts" or "mp3".
bool looks_like_alert_page(std::string_view address);

// An imported web page as the collection's opening lists it.
struct WebPageEntry {
    Name name;
    Uuid id;
    bool alert_like = false;  // looks_like_alert_page of its address; false without one
    friend bool operator==(const WebPageEntry&, const WebPageEntry&) = default;
};
using MonitoredWebPage = WebPageEntry;

// Its name, id and whether its address looks like an alert page.
WebPageEntry web_page_entry(const Source& source);

// A "tandra.browser" source imported as a browser source ("obs_id" the text "browser_source")
// that came without audio settings: its sound is not handled by the studio.
bool obs_browser_without_audio(const Source& source);

// The entry of an imported browser source that plays to the speakers and the output; none for
// any other source.
std::optional<MonitoredWebPage> monitored_web_page(const Source& source);

// Names in byte order, the shorter first on a common part; equal names keep their order.
void sort_monitored_web_pages(std::vector<MonitoredWebPage>& pages);

namespace alert_page_detail {
// A source from whatever a collection is walked as: sources, pointers to them, or map entries.
template <typename E>
const Source& source_of_entry(const E& entry) {
    if constexpr (std::is_convertible_v<const E&, const Source&>) {
        return entry;
    } else if constexpr (requires { entry.second; }) {
        return source_of_entry(entry.second);
    } else {
        return source_of_entry(*entry);
    }
}
}  // namespace alert_page_detail

// The monitored web pages among `sources` (a collection's sources in its map order: Source
// values, pointers, or id-keyed map entries), sorted.
template <std::ranges::input_range Sources>
std::vector<MonitoredWebPage> monitored_web_pages(Sources&& sources) {
    std::vector<MonitoredWebPage> pages;
    for (auto&& entry : sources) {
        if (std::optional<MonitoredWebPage> page =
                monitored_web_page(alert_page_detail::source_of_entry(entry))) {
            pages.push_back(std::move(*page));
        }
    }
    sort_monitored_web_pages(pages);
    return pages;
}

}  // namespace tandra
