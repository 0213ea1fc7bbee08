#!/usr/bin/python3
"""The WHIP tests' endpoint: a WHIP server on 127.0.0.1 over aiortc that receives the published
H.264 and Opus, decodes them, and writes what it got when the resource is deleted.

  whip_endpoint.py --report FILE [--mode MODE] [--drop-every N]

It prints "ready PORT" once it listens, and keeps the latest stream's counts so far in
FILE.progress (rewritten at every decoded frame). POST /whip with an SDP offer gives 201, the answer and a
Location; DELETE of that location ends the stream and writes one JSON line to the report file:
{"video_frames": n, "width": w, "height": h, "audio_frames": m, "token": t}. Modes: "normal";
"422" and "403" refuse the offer with that status; "no-h264" answers with every video section
rejected; "bad-fingerprint" answers with a DTLS fingerprint that is not its certificate's;
"lossy" puts a UDP proxy on 127.0.0.1 between the publisher and aiortc (each side is given the
proxy's address as the other's candidate) that drops every Nth RTP packet the publisher sends;
its report adds the RTP packets it saw ("rtp_packets"), dropped ("dropped") and the
retransmissions among them ("resent").

aiortc's own H.264 list names the Baseline profile only; the endpoint adds the Main profile id
the offer names, so the publisher's Main-profile stream is taken as it is.
"""
import argparse
import asyncio
import json
import os
import re
import sys
import uuid

from aiohttp import web
import aiortc.codecs
from aiortc import RTCPeerConnection, RTCSessionDescription
from aiortc.rtcrtpparameters import RTCRtpCodecParameters


def add_main_profile(offer_text):
    ids = set(re.findall(r"profile-level-id=(4d[0-9a-fA-F]{4})", offer_text))
    video = aiortc.codecs.CODECS["video"]
    baseline = next(c for c in video if c.mimeType == "video/H264")
    next_type = max(c.payloadType for c in video) + 1
    known = {c.parameters.get("profile-level-id") for c in video}
    for profile in sorted(ids):
        if profile.lower() in known:
            continue
        video.append(RTCRtpCodecParameters(
            mimeType="video/H264", clockRate=90000, payloadType=next_type,
            rtcpFeedback=list(baseline.rtcpFeedback),
            parameters={"level-asymmetry-allowed": "1", "packetization-mode": "1",
                        "profile-level-id": profile.lower()}))
        video.append(RTCRtpCodecParameters(mimeType="video/rtx", clockRate=90000,
                                           payloadType=next_type + 1,
                                           parameters={"apt": next_type}))
        next_type += 2


def reject_video(answer_text):
    out = []
    for line in answer_text.split("\r\n"):
        if line.startswith("m=video "):
            parts = line.split(" ")
            parts[1] = "0"
            line = " ".join(parts)
        out.append(line)
    return "\r\n".join(out)


def wrong_fingerprint(answer_text):
    def swap(match):
        digest = match.group(2)
        first = "00" if not digest.startswith("00") else "FF"
        return match.group(1) + first + digest[2:]
    return re.sub(r"(a=fingerprint:sha-256 )([0-9A-Fa-f:]+)", swap, answer_text)


CANDIDATE = re.compile(r"a=candidate:\S+ 1 udp \d+ (\d+\.\d+\.\d+\.\d+) (\d+) typ host",
                       re.IGNORECASE)


def first_candidate(text):
    match = CANDIDATE.search(text)
    return (match.group(1), int(match.group(2))) if match else None


def point_candidates(text, port):
    lines = []
    placed = False
    for line in text.split("\r\n"):
        if line.startswith("a=candidate:"):
            if not placed and CANDIDATE.match(line):
                lines.append(f"a=candidate:1 1 udp 2130706431 127.0.0.1 {port} typ host")
                placed = True
            continue
        lines.append(line)
    return "\r\n".join(lines)


class Relay(asyncio.DatagramProtocol):
    """One side of the proxy: what it receives goes out of the other side."""

    def __init__(self, proxy, publisher_side):
        self.proxy = proxy
        self.publisher_side = publisher_side
        self.transport = None

    def connection_made(self, transport):
        self.transport = transport

    def datagram_received(self, data, addr):
        self.proxy.relay(self.publisher_side, data)


class LossProxy:
    def __init__(self, drop_every):
        self.drop_every = drop_every
        self.rtp = 0
        self.dropped = 0
        self.resent = 0  # retransmissions (the offer's RTX payload type, 97)
        self.publisher = None  # the publisher's candidate
        self.server = None     # aiortc's candidate

    async def start(self):
        loop = asyncio.get_running_loop()
        _, self.facing_publisher = await loop.create_datagram_endpoint(
            lambda: Relay(self, True), local_addr=("127.0.0.1", 0))
        _, self.facing_server = await loop.create_datagram_endpoint(
            lambda: Relay(self, False), local_addr=("127.0.0.1", 0))

    def port_for_publisher(self):
        return self.facing_publisher.transport.get_extra_info("sockname")[1]

    def port_for_server(self):
        return self.facing_server.transport.get_extra_info("sockname")[1]

    def relay(self, from_publisher, data):
        if from_publisher:
            if len(data) >= 12 and 128 <= data[0] <= 191 and not 192 <= data[1] <= 223:
                self.rtp += 1
                if data[1] & 0x7F == 97:
                    self.resent += 1
                if self.drop_every > 0 and self.rtp % self.drop_every == 0:
                    self.dropped += 1
                    return
            if self.server:
                self.facing_server.transport.sendto(data, self.server)
        elif self.publisher:
            self.facing_publisher.transport.sendto(data, self.publisher)


class Endpoint:
    def __init__(self, mode, report, drop_every):
        self.mode = mode
        self.report = report
        self.drop_every = drop_every
        self.streams = {}

    async def post(self, request):
        offer = await request.text()
        token = request.headers.get("Authorization", "")
        if self.mode == "422":
            return web.Response(status=422, text="simulcast is not supported")
        if self.mode == "403":
            return web.Response(status=403, text="stream key refused")
        add_main_profile(offer)
        proxy = None
        if self.mode == "lossy":
            proxy = LossProxy(self.drop_every)
            await proxy.start()
            proxy.publisher = first_candidate(offer)
            offer = point_candidates(offer, proxy.port_for_server())
        pc = RTCPeerConnection()
        stream = {"pc": pc, "video_frames": 0, "width": 0, "height": 0, "audio_frames": 0,
                  "token": token, "tasks": []}

        async def take(track):
            try:
                while True:
                    frame = await track.recv()
                    if track.kind == "video":
                        stream["video_frames"] += 1
                        stream["width"] = frame.width
                        stream["height"] = frame.height
                    else:
                        stream["audio_frames"] += 1
                    self.progress(stream)
            except Exception:
                pass

        @pc.on("track")
        def on_track(track):
            stream["tasks"].append(asyncio.ensure_future(take(track)))

        await pc.setRemoteDescription(RTCSessionDescription(sdp=offer, type="offer"))
        answer = await pc.createAnswer()
        await pc.setLocalDescription(answer)
        text = pc.localDescription.sdp
        if self.mode == "no-h264":
            text = reject_video(text)
        elif self.mode == "bad-fingerprint":
            text = wrong_fingerprint(text)
        elif proxy:
            proxy.server = first_candidate(text)
            text = point_candidates(text, proxy.port_for_publisher())
        stream["proxy"] = proxy
        name = uuid.uuid4().hex
        self.streams[name] = stream
        return web.Response(status=201, text=text, content_type="application/sdp",
                            headers={"Location": "/whip/resource/" + name})

    def progress(self, stream):
        with open(self.report + ".progress.tmp", "w") as out:
            out.write(json.dumps({key: stream[key] for key in
                                  ("video_frames", "audio_frames")}) + "\n")
        os.replace(self.report + ".progress.tmp", self.report + ".progress")

    async def delete(self, request):
        stream = self.streams.pop(request.match_info["name"], None)
        if stream is None:
            return web.Response(status=404, text="no such stream")
        await stream["pc"].close()
        for task in stream["tasks"]:
            task.cancel()
        figures = {key: stream[key] for key in
                   ("video_frames", "width", "height", "audio_frames", "token")}
        if stream["proxy"]:
            figures["rtp_packets"] = stream["proxy"].rtp
            figures["dropped"] = stream["proxy"].dropped
            figures["resent"] = stream["proxy"].resent
        with open(self.report, "a") as out:
            out.write(json.dumps(figures) + "\n")
        return web.Response(status=200)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--report", required=True)
    parser.add_argument("--mode", default="normal")
    parser.add_argument("--drop-every", type=int, default=10)
    args = parser.parse_args()
    endpoint = Endpoint(args.mode, args.report, args.drop_every)
    app = web.Application()
    app.add_routes([web.post("/whip", endpoint.post),
                    web.delete("/whip/resource/{name}", endpoint.delete)])
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    print(f"ready {port}", flush=True)
    while True:
        await asyncio.sleep(3600)


if __name__ == "__main__":
    try:
        asyncio.run(main())
    except KeyboardInterrupt:
        sys.exit(0)
