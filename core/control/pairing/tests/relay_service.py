# A relay service as a studio meets it (python3-websockets), with a door for devices. Argument:
# the folder. The studio connects to "/remote/v1/host", says hello with its secret and is
# answered "ready" with the relay id derived from that secret, which is also written to "rid".
# A device connects to "/remote/v1/device?rid=RID": the relay opens a channel to that studio and
# carries binary messages both ways (the channel number in front towards the studio, stripped
# towards the device) until either side ends it. Everything the studio says in text is noted in
# "events.log".
import asyncio, hashlib, json, os, struct, sys, urllib.parse
import websockets

root = sys.argv[1]
studios = {}  # rid -> {"ws": studio connection, "channels": {ch: device connection}}
next_channel = [1]


def note(name, line):
    with open(os.path.join(root, name), "a") as log:
        log.write(line + "\n")


async def serve_studio(ws):
    hello = json.loads(await ws.recv())
    if hello.get("type") != "hello" or hello.get("protocol") != "tandra-relay/1":
        await ws.send(json.dumps({"type": "error", "error": "say hello first"}))
        return
    rid = hashlib.sha256(b"tandra-relay/id/1:" + bytes.fromhex(hello["secret"])).hexdigest()[:32]
    with open(os.path.join(root, "rid.tmp"), "w") as f:
        f.write(rid)
    os.rename(os.path.join(root, "rid.tmp"), os.path.join(root, "rid"))
    studio = {"ws": ws, "channels": {}}
    studios[rid] = studio
    await ws.send(json.dumps({"type": "ready", "rid": rid}))
    try:
        async for message in ws:
            if isinstance(message, str):
                note("events.log", message)
                said = json.loads(message)
                device = studio["channels"].pop(said.get("ch"), None)
                if said.get("type") == "close" and device is not None:
                    await device.close()
            elif len(message) >= 4:
                device = studio["channels"].get(struct.unpack(">I", message[:4])[0])
                if device is not None:
                    await device.send(message[4:])
    finally:
        if studios.get(rid) is studio:
            del studios[rid]
        for device in studio["channels"].values():
            await device.close()


async def serve_device(ws, rid):
    studio = studios.get(rid)
    if studio is None:
        await ws.close(4404, "no studio with that id")
        return
    ch = next_channel[0]
    next_channel[0] += 1
    studio["channels"][ch] = ws
    await studio["ws"].send(json.dumps({"type": "open", "ch": ch}))
    try:
        async for message in ws:
            if isinstance(message, bytes):
                await studio["ws"].send(struct.pack(">I", ch) + message)
    finally:
        if studio["channels"].pop(ch, None) is not None:
            try:
                await studio["ws"].send(json.dumps({"type": "close", "ch": ch}))
            except websockets.ConnectionClosed:
                pass


async def handler(ws):
    parts = urllib.parse.urlsplit(ws.path)
    try:
        if parts.path == "/remote/v1/host":
            await serve_studio(ws)
        elif parts.path == "/remote/v1/device":
            rid = urllib.parse.parse_qs(parts.query).get("rid", [""])[0]
            await serve_device(ws, rid)
        else:
            await ws.close(4404, "no such door")
    except websockets.ConnectionClosed:
        pass


async def main():
    async with websockets.serve(handler, "127.0.0.1", 0, ping_interval=None,
                                max_size=2 ** 20) as server:
        port = server.sockets[0].getsockname()[1]
        with open(os.path.join(root, "port.tmp"), "w") as f:
            f.write(str(port))
        os.rename(os.path.join(root, "port.tmp"), os.path.join(root, "port"))
        await asyncio.Future()

asyncio.run(main())
