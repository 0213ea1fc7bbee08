#include "platforms/catalog.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "base/unicode.h"
#include "json/record_io.h"

namespace tandra::platforms {
namespace {

// The platforms the studio offers, their servers, limits and canvases, with the documentation
// behind the values. Only "platforms" is read; the other members are notes for the people who
// keep the values up to date.
constexpr std::string_view catalog_text = R"catalog(
{
  "version": "2026-10-04",
  "source": "Compiled from the platforms' own help pages and ingest documents read on the dates each platform's canvas_sources and limit_sources give, and from testers' reports where a page is silent.",
  "denylist_note": "Adult streaming platforms are never offered, whatever a user asks for; the studio refuses their servers by a list of its own. A platform that has shut down is taken out of the list rather than kept.",
  "platforms": [
    {
      "id": "twitch",
      "name": "Twitch",
      "color": "#9146FF",
      "tier": 1,
      "servers": [
        {
          "name": "Automatic (nearest)",
          "url": "rtmps://ingest.global-contribute.live-video.net/app"
        }
      ],
      "server_list": "twitch",
      "key_help": "Twitch: Creator Dashboard › Settings › Stream › Primary Stream key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 60,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 6000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 6000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 3000
        }
      ],
      "audio_kbps_max": 160,
      "notes": "Single-track H.264, horizontal. Twitch's vertical comes only as Dual Format (both canvases in one Enhanced Broadcasting stream), which arrives with Enhanced Broadcasting.",
      "dashboard": "https://dashboard.twitch.tv/settings/stream",
      "canvases": [
        "main"
      ],
      "dual_format": true,
      "canvas_confidence": "official",
      "canvas_sources": [
        {
          "url": "https://help.twitch.tv/s/article/broadcasting-guidelines",
          "read": "2026-10-04",
          "says": "\"Twitch supports up to 1080p60 at 6000 kbps\"; one horizontal H.264 track: canvases main."
        },
        {
          "url": "https://help.twitch.tv/s/article/multiple-encodes",
          "read": "2026-10-04",
          "says": "Enhanced Broadcasting sends several renditions and, with Dual Format, a vertical one beside the horizontal in the same stream: dual_format."
        }
      ]
    },
    {
      "id": "youtube",
      "name": "YouTube",
      "color": "#FF3B30",
      "tier": 1,
      "servers": [
        {
          "name": "Primary",
          "url": "rtmps://a.rtmps.youtube.com/live2"
        },
        {
          "name": "Backup",
          "url": "rtmps://b.rtmps.youtube.com/live2?backup=1"
        }
      ],
      "key_help": "YouTube Studio › Go live › Stream › Stream key",
      "codecs": [
        "h264"
      ],
      "max_height": 2160,
      "max_fps": 60,
      "keyframe": {
        "max": 4,
        "prefer": 2
      },
      "max_kbps": 51000,
      "kbps": [
        {
          "height": 2160,
          "fps": 60,
          "kbps": 50000
        },
        {
          "height": 2160,
          "fps": 30,
          "kbps": 42000
        },
        {
          "height": 1440,
          "fps": 60,
          "kbps": 34000
        },
        {
          "height": 1440,
          "fps": 30,
          "kbps": 21000
        },
        {
          "height": 1080,
          "fps": 60,
          "kbps": 17000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 14000
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 8000
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 8000
        }
      ],
      "audio_kbps_max": 128,
      "notes": "H.264 at YouTube's recommended rates; HEVC and AV1 over Enhanced RTMP after a capability test.",
      "dashboard": "https://studio.youtube.com/",
      "canvases": [
        "main",
        "vertical"
      ],
      "canvas_confidence": "official",
      "canvas_sources": [
        {
          "url": "https://support.google.com/youtube/answer/2853702",
          "read": "2026-10-04",
          "says": "Recommended bitrates per resolution and frame rate, key frames at most every 4 s (2 s recommended); vertical streams are shown as Shorts: canvases main and vertical."
        }
      ],
      "canvas_note": "For the vertical canvas use the second stream key YouTube shows for its vertical format (dual streaming from streaming software), on a destination of its own."
    },
    {
      "id": "kick",
      "name": "Kick",
      "color": "#53FC18",
      "tier": 1,
      "servers": [
        {
          "name": "Kick",
          "url": "rtmps://fa723fc1b171.global-contribute.live-video.net/app"
        }
      ],
      "key_help": "Kick: Creator Dashboard › Settings › Stream URL & Key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 60,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 8000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 8000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 4000
        }
      ],
      "audio_kbps_max": 160,
      "dashboard": "https://dashboard.kick.com/settings/stream",
      "canvases": [
        "main"
      ],
      "canvas_confidence": "unconfirmed",
      "canvas_sources": [
        {
          "url": "https://help.kick.com/en/articles/stream-settings",
          "read": "2026-10-04",
          "says": "1080p60 up to 8000 kbps with key frames every 2 s; nothing said of vertical streams, so the horizontal canvas is assumed."
        }
      ]
    },
    {
      "id": "facebook",
      "name": "Facebook",
      "color": "#0866FF",
      "tier": 2,
      "servers": [
        {
          "name": "Facebook Live",
          "url": "rtmps://live-api-s.facebook.com:443/rtmp/"
        }
      ],
      "key_help": "Facebook: Live Producer › Streaming software › Stream key; the key changes with every broadcast unless you use a persistent key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 60,
      "keyframe": {
        "max": 4,
        "prefer": 2
      },
      "max_kbps": 9000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 9000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 4000
        }
      ],
      "audio_kbps_max": 256,
      "dashboard": "https://www.facebook.com/live/producer",
      "canvases": [
        "main"
      ],
      "canvas_confidence": "official",
      "canvas_sources": [
        {
          "url": "https://www.facebook.com/business/help/162540111070395",
          "read": "2026-10-04",
          "says": "Up to 1080p60 at 9 Mb/s, key frames every 2 s and at most 4 s, audio up to 256 kb/s; a horizontal picture: canvases main."
        }
      ]
    },
    {
      "id": "x",
      "name": "X",
      "color": "#E7E9EA",
      "tier": 2,
      "servers": [],
      "key_help": "X: Media Studio › Producer › Sources › the source's RTMP URL and key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 60,
      "keyframe": {
        "exact": 3
      },
      "max_kbps": 12000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 12000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 9000
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 9000
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 6000
        }
      ],
      "audio_kbps_max": 128,
      "notes": "Key frames every 3 seconds: X's rule.",
      "dashboard": "https://studio.x.com/producer",
      "canvases": [
        "main"
      ],
      "canvas_confidence": "unconfirmed",
      "canvas_sources": [
        {
          "url": "https://help.x.com/en/using-x/how-to-use-live-producer",
          "read": "2026-10-04",
          "says": "Key frames every 3 s, up to 1080p60 and 12 Mb/s; no word on vertical pictures, so the horizontal canvas is assumed."
        }
      ]
    },
    {
      "id": "rumble",
      "name": "Rumble",
      "color": "#85C742",
      "tier": 2,
      "servers": [],
      "key_help": "Rumble: Go Live › Streaming software › Stream URL and key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 60,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 8000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 4500
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 4000
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 3000
        }
      ],
      "audio_kbps_max": 128,
      "notes": "Classic RTMP tops out at 1080p, and streams on it are reported held to about 4.5 Mb/s. For 1440p or 4K, or more than 4.5 Mb/s, use Rumble Studio Direct RTMP (pick it under Ingest).",
      "dashboard": "https://rumble.com/account/live-streaming",
      "canvases": [
        "main"
      ],
      "canvas_confidence": "unconfirmed",
      "canvas_sources": [
        {
          "url": "https://rumble.com/live-streaming-guide",
          "read": "2026-10-04",
          "dated": "2026-06-12",
          "says": "Streaming software over RTMP, 1080p at most on the classic ingest; nothing said of vertical streams."
        }
      ],
      "ingests": [
        {
          "id": "classic",
          "name": "Classic RTMP (up to 1080p)"
        },
        {
          "id": "studio_direct",
          "name": "Rumble Studio Direct RTMP (up to 4K60)",
          "key_help": "Rumble Studio › your room › Direct RTMP: copy the Stream URL and Stream key there (a static key you can reset). Rumble Studio takes one Direct RTMP room at a time.",
          "notes": "Direct RTMP sends into Rumble Studio, which takes up to 4K60 at 30 Mb/s. Rumble's page names no keyframe interval or audio rate, so Studio keeps Rumble's classic ones (2 s, AAC 128 kb/s).",
          "max_height": 2160,
          "max_fps": 60,
          "max_kbps": 30000,
          "kbps": [
            {
              "height": 2160,
              "fps": 60,
              "kbps": 30000
            },
            {
              "height": 2160,
              "fps": 30,
              "kbps": 24000
            },
            {
              "height": 1440,
              "fps": 60,
              "kbps": 20000
            },
            {
              "height": 1440,
              "fps": 30,
              "kbps": 12000
            },
            {
              "height": 1080,
              "fps": 60,
              "kbps": 10000
            },
            {
              "height": 1080,
              "fps": 30,
              "kbps": 8000
            },
            {
              "height": 720,
              "fps": 60,
              "kbps": 6000
            },
            {
              "height": 720,
              "fps": 30,
              "kbps": 4000
            }
          ],
          "sources": [
            {
              "url": "https://studio.rumble.com/help/direct-rtmp",
              "read": "2026-10-04",
              "dated": "2026-08-21",
              "says": "\"Direct RTMP supports up to 4K at 60 fps and 30 Mbps\": max_height 2160, max_fps 60, max_kbps 30000."
            },
            {
              "url": "https://studio.rumble.com/help/direct-rtmp-rooms",
              "read": "2026-10-04",
              "dated": "2026-08-21",
              "says": "One Direct RTMP room at a time, each with a static key that can be reset."
            },
            {
              "url": "https://studio.rumble.com/help/recommended-bitrates",
              "read": "2026-10-04",
              "dated": "2026-07-30",
              "says": "Recommended bitrates from 4 Mb/s at 720p30 to 30 Mb/s at 2160p60: the kbps table."
            },
            {
              "url": "tester-report:2026-09-28",
              "read": "2026-09-28",
              "says": "A 2160p60 stream at 28 Mb/s through Direct RTMP played back at full resolution for an hour."
            }
          ]
        }
      ],
      "limit_sources": [
        {
          "url": "https://rumble.com/live-streaming-guide",
          "read": "2026-10-04",
          "dated": "2026-06-12",
          "says": "The classic ingest takes up to 1080p60, key frames every 2 s, AAC audio at 128 kb/s: max_height, max_fps, keyframe, audio_kbps_max."
        },
        {
          "url": "https://rumble.com/live-streaming-guide/encoder-settings",
          "read": "2026-10-04",
          "dated": "2026-06-12",
          "says": "Up to 8 Mb/s accepted by the classic ingest: max_kbps."
        },
        {
          "url": "tester-report:2026-09-14",
          "read": "2026-09-14",
          "says": "Streams above 4.5 Mb/s on the classic ingest were held to about 4.5 Mb/s for viewers: the 1080p rows of the kbps table."
        }
      ]
    },
    {
      "id": "linkedin",
      "name": "LinkedIn",
      "color": "#0A66C2",
      "tier": 2,
      "servers": [],
      "key_help": "LinkedIn: Live event › Streaming software › Stream URL and key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 30,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 6000,
      "kbps": [
        {
          "height": 1080,
          "fps": 30,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 4000
        }
      ],
      "audio_kbps_max": 128,
      "notes": "Tops out at 1080p30: a 60 fps canvas is sent at 30.",
      "dashboard": "https://www.linkedin.com/video/golive/now/",
      "canvases": [
        "main"
      ],
      "canvas_confidence": "official",
      "canvas_sources": [
        {
          "url": "https://www.linkedin.com/help/linkedin/answer/a564446",
          "read": "2026-10-04",
          "says": "16:9 pictures up to 1080p at 30 fps, 6 Mb/s at most, key frames every 2 s: canvases main."
        }
      ]
    },
    {
      "id": "chzzk",
      "name": "CHZZK",
      "color": "#00FFA3",
      "tier": 2,
      "servers": [
        {
          "name": "CHZZK",
          "url": "rtmp://global-rtmp.lip2.navercorp.com:8080/relay"
        }
      ],
      "key_help": "CHZZK: Studio › Broadcast settings › Stream key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 60,
      "keyframe": {
        "exact": 1
      },
      "max_kbps": 8000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 8000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 4000
        }
      ],
      "audio_kbps_max": 192,
      "notes": "Key frames every second: CHZZK's rule.",
      "dashboard": "https://studio.chzzk.naver.com/",
      "canvases": [
        "main"
      ],
      "canvas_confidence": "unconfirmed"
    },
    {
      "id": "soop",
      "name": "SOOP",
      "color": "#0545B1",
      "tier": 2,
      "servers": [
        {
          "name": "SOOP",
          "url": "rtmp://stream.sooplive.co.kr/app/"
        }
      ],
      "key_help": "SOOP: Broadcast settings › Stream key",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 60,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 8000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 8000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 6000
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 3000
        }
      ],
      "audio_kbps_max": 192,
      "canvases": [
        "main"
      ],
      "canvas_confidence": "unconfirmed"
    },
    {
      "id": "owncast",
      "name": "Owncast",
      "color": "#7871FF",
      "tier": 2,
      "servers": [],
      "key_help": "Your own server: its RTMP address (port 1935, path /live) and the stream key from its admin page",
      "codecs": [
        "h264"
      ],
      "max_height": 2160,
      "max_fps": 60,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 13000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 6000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 3000
        }
      ],
      "audio_kbps_max": 160,
      "notes": "Self-hosted: the server transcodes, so it takes what you send.",
      "canvases": [
        "main"
      ],
      "canvas_confidence": "unconfirmed",
      "canvas_sources": [
        {
          "url": "https://owncast.online/docs/broadcasting/",
          "read": "2026-10-04",
          "says": "Any RTMP software sends to rtmp://<server>:1935/live with the stream key; the server transcodes into its own variants. Nothing said of vertical pictures."
        }
      ]
    },
    {
      "id": "tiktok",
      "name": "TikTok",
      "color": "#FE2C55",
      "tier": 2,
      "servers": [],
      "key_help": "A new key for every broadcast: copy it with the server URL from TikTok LIVE Studio's go-live page or from the phone app's hand-over to a computer. Streaming from software needs TikTok's LIVE access for streaming tools (18 or older, about 1,000 followers, varying by region).",
      "codecs": [
        "h264"
      ],
      "max_height": 1080,
      "max_fps": 30,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 6000,
      "kbps": [
        {
          "height": 1080,
          "fps": 30,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 2500
        }
      ],
      "audio_kbps_max": 160,
      "notes": "Low confidence: TikTok publishes no ingest settings, so Studio sends a conservative 1080×1920 at 30 fps, H.264, 4.5 Mb/s, key frames every 2 s (TikTok's own pages suggest 720p and about 2.5 Mb/s; 1080p and up to 60 fps are accepted). A horizontal canvas is accepted too; phone viewers see it fitted or cropped, as chosen on TikTok's go-live page.",
      "dashboard": "https://livecenter.tiktok.com/",
      "canvases": [
        "vertical",
        "main"
      ],
      "canvas_confidence": "official",
      "key_per_stream": true,
      "canvas_sources": [
        {
          "url": "https://www.tiktok.com/live/creators/en-US/article/stream-keys",
          "read": "2026-10-04",
          "dated": "2026-05-02",
          "says": "A stream key and server URL are issued for each LIVE and expire with it: key_per_stream."
        },
        {
          "url": "https://www.tiktok.com/live/creators/en-US/article/live-studio-settings",
          "read": "2026-10-04",
          "dated": "2026-07-19",
          "says": "Portrait 9:16 is the usual picture; landscape is accepted and fitted or cropped for phones: canvases vertical, then main."
        },
        {
          "url": "https://www.tiktok.com/live/creators/en-US/article/streaming-software",
          "read": "2026-10-04",
          "dated": "2026-03-11",
          "says": "\"720p, about 2,500 kbps\" suggested; 1080p and up to 60 fps accepted: the kbps table."
        },
        {
          "url": "https://support.tiktok.com/en/live-gifts-wallet/tiktok-live/live-access",
          "read": "2026-10-04",
          "says": "LIVE access for streaming tools needs the age of 18 and about 1,000 followers, depending on the region."
        }
      ]
    },
    {
      "id": "instagram",
      "name": "Instagram Live",
      "color": "#E1306C",
      "tier": 2,
      "servers": [],
      "key_help": "A new key for every broadcast: on a computer, Create › Live, set the title and audience, then copy the stream URL and key; Instagram's Live Producer is of limited access.",
      "codecs": [
        "h264"
      ],
      "max_height": 720,
      "max_fps": 30,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 6000,
      "kbps": [
        {
          "height": 720,
          "fps": 30,
          "kbps": 4000
        }
      ],
      "audio_kbps_max": 160,
      "notes": "Instagram's published settings: 9:16, 720×1280 at 30 fps, 2.25 to 6 Mb/s. A horizontal picture is cropped and zoomed to fill a phone, so Studio sends the vertical canvas. No API: paste the key each time.",
      "dashboard": "https://www.instagram.com/",
      "canvases": [
        "vertical"
      ],
      "canvas_confidence": "official",
      "key_per_stream": true,
      "canvas_sources": [
        {
          "url": "https://www.facebook.com/help/instagram/live-producer",
          "read": "2026-10-04",
          "dated": "2026-04-08",
          "says": "\"9:16 aspect ratio, 720x1280, 30 fps, 2.25 Mbps to 6 Mbps\"; a new stream key for each broadcast: canvases vertical, key_per_stream."
        }
      ]
    },
    {
      "id": "custom",
      "name": "Custom RTMP / SRT",
      "color": "#8E8E93",
      "tier": 3,
      "servers": [],
      "key_help": "The server's address (rtmp://, rtmps:// or srt://) and its stream key, if it uses one",
      "codecs": [
        "h264"
      ],
      "max_height": 2160,
      "max_fps": 60,
      "keyframe": {
        "exact": 2
      },
      "max_kbps": 51000,
      "kbps": [
        {
          "height": 1080,
          "fps": 60,
          "kbps": 6000
        },
        {
          "height": 1080,
          "fps": 30,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 60,
          "kbps": 4500
        },
        {
          "height": 720,
          "fps": 30,
          "kbps": 3000
        }
      ],
      "audio_kbps_max": 160,
      "canvases": [
        "main",
        "vertical"
      ],
      "canvas_confidence": "any",
      "canvas_note": "Any server: send either canvas.",
      "key_optional": true
    }
  ],
  "canvas_note": "Each platform lists the canvases it takes, preferred first: \"main\" is the horizontal canvas, \"vertical\" the vertical one, checked against the platform's own pages on the date its canvas_sources give. \"unconfirmed\" means the platform's documents are silent or could not be read, so the horizontal canvas is assumed until they say otherwise. The Orbisk service is not in this list and takes only the horizontal canvas."
}
)catalog";

// Lower tiers first; tier 1 keeps the document's order, the others go by name without regard
// to letter case, equal names in document order.
bool comes_before(const Platform& a, const Platform& b) {
    if (a.tier != b.tier) {
        return a.tier < b.tier;
    }
    if (a.tier == 1) {
        return false;
    }
    return to_lower(a.name) < to_lower(b.name);
}

}  // namespace

std::string_view builtin_catalog_text() {
    // The raw text begins after the line break that opens it.
    return catalog_text.substr(1);
}

std::expected<Catalog, json::ReadError> read_catalog(std::string_view text) {
    return json::read_text<Catalog>(text);
}

void order_platforms(std::vector<Platform>& platforms) {
    std::ranges::stable_sort(platforms, comes_before);
}

std::vector<Platform> catalog_platforms() {
    std::expected<Catalog, json::ReadError> catalog = read_catalog(builtin_catalog_text());
    if (!catalog) {
        fatal("catalog.json is valid: " + catalog.error().text());
    }
    std::vector<Platform> platforms = std::move(catalog->platforms);
    order_platforms(platforms);
    return platforms;
}

std::optional<Platform> catalog_lookup(std::string_view id) {
    std::vector<Platform> platforms = catalog_platforms();
    const auto found = std::ranges::find(platforms, id, &Platform::id);
    if (found == platforms.end()) {
        return std::nullopt;
    }
    return std::move(*found);
}

bool platform_takes_canvas(const Platform& platform, CanvasKind kind) {
    return std::ranges::find(platform.canvases, kind) != platform.canvases.end();
}

}  // namespace tandra::platforms
