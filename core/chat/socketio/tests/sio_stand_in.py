# A socket.io 5 server (python3-socketio on aiohttp) for the socket.io client's tests, on
# 127.0.0.1 with a heartbeat of one second. "/chat" takes a connection whose auth carries
# {"token": "good"} and refuses any other with "bad token"; its event "sendMessage" is
# acknowledged with {"ok": true, "echo": data}; "joinChannel" makes the server emit "joined" with
# the data back. Beside it, Engine.IO by hand at other base paths: /silent opens with a heartbeat
# of 0.3 + 0.3 s and then says nothing, /quits opens and sends an Engine.IO close, /mute never
# opens. Every pong the server receives is counted in "pongs.log".
import asyncio, json, os, sys
import engineio, socketio
from aiohttp import web

root = sys.argv[1]

def note(name, line):
    with open(os.path.join(root, name), "a") as log:
        log.write(line + "\n")

sio = socketio.AsyncServer(async_mode="aiohttp", ping_interval=1, ping_timeout=1,
                           transports=["websocket"])
app = web.Application()
sio.attach(app)

# Count the client's pongs as the Engine.IO server receives them.
original = engineio.asyncio_socket.AsyncSocket.receive
async def receive(self, pkt):
    if pkt.packet_type == engineio.packet.PONG:
        note("pongs.log", "pong")
    return await original(self, pkt)
engineio.asyncio_socket.AsyncSocket.receive = receive

@sio.on("connect", namespace="/chat")
async def chat_connect(sid, environ, auth):
    note("events.log", "connect " + json.dumps(auth))
    if not isinstance(auth, dict) or auth.get("token") != "good":
        raise socketio.exceptions.ConnectionRefusedError("bad token")

@sio.on("sendMessage", namespace="/chat")
async def send_message(sid, data):
    note("events.log", "sendMessage " + json.dumps(data))
    return {"ok": True, "echo": data}

@sio.on("joinChannel", namespace="/chat")
async def join_channel(sid, data):
    await sio.emit("joined", data, to=sid, namespace="/chat")

async def by_hand(request):
    ws = web.WebSocketResponse()
    await ws.prepare(request)
    kind = request.path.split("/")[1]
    if kind != "mute":
        await ws.send_str('0{"sid":"x","upgrades":[],"pingInterval":300,"pingTimeout":300}')
    if kind == "quits":
        await ws.send_str("1")
    async for _ in ws:
        pass
    return ws

for kind in ("silent", "quits", "mute"):
    app.router.add_get("/" + kind + "/socket.io/", by_hand)

async def main():
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    with open(os.path.join(root, "port.tmp"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(root, "port.tmp"), os.path.join(root, "port"))
    await asyncio.Future()

asyncio.run(main())
