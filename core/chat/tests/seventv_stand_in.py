# 7TV's event API for the live feed's tests (python3-websockets over TLS). On every connection it
# sends a text that is no JSON, then a hello. Each subscribe request goes to "subscribes.log";
# once the set "g1" is subscribed it pushes the emote "Wave" into that set. Paths: /v3 (that),
# /quiet (a hello of 300 ms, then silence), /reconnect (op 4 after the hello), /end (op 7),
# /close (a close frame after the hello).
import asyncio, json, os, ssl, sys
import websockets

root = sys.argv[1]

def note(name, line):
    with open(os.path.join(root, name), "a") as log:
        log.write(line + "\n")

def hello(interval):
    return json.dumps({"op": 1, "d": {"heartbeat_interval": interval, "session_id": "s"}})

PUSH = {"op": 0, "d": {"type": "emote_set.update", "body": {"id": "g1", "pushed": [
    {"key": "emotes", "value": {"id": "e9", "name": "Wave",
                                "data": {"host": {"url": "//cdn.example/emote/e9"}}}}]}}}

async def handler(ws):
    path = ws.path
    await ws.send("not json at all")
    if path.startswith("/quiet"):
        await ws.send(hello(300))
        await ws.wait_closed()
        return
    await ws.send(hello(45000))
    if path.startswith("/reconnect"):
        await ws.send(json.dumps({"op": 4, "d": {}}))
    elif path.startswith("/end"):
        await ws.send(json.dumps({"op": 7, "d": {}}))
    elif path.startswith("/close"):
        await ws.close(1000, "bye")
    try:
        async for message in ws:
            note("subscribes.log", message)
            if json.loads(message)["d"]["condition"]["object_id"] == "g1":
                await ws.send(json.dumps(PUSH))
    except websockets.ConnectionClosed:
        pass

async def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(root, "cert.pem"), os.path.join(root, "key.pem"))
    async with websockets.serve(handler, "127.0.0.1", 0, ssl=context, ping_interval=None) as server:
        port = server.sockets[0].getsockname()[1]
        with open(os.path.join(root, "port.tmp"), "w") as f:
            f.write(str(port))
        os.rename(os.path.join(root, "port.tmp"), os.path.join(root, "port"))
        await asyncio.Future()

asyncio.run(main())
