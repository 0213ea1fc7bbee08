# The Orbisk service for its chat's tests, over TLS on one port (python3-socketio on aiohttp):
# the socket.io namespaces "/chat" and "/ws/events", which take the auth {"token": "good"} and
# refuse any other with "bad token", and the API the chat's workers ask.
#
# "/chat": "joinChannel" is noted; "sendMessage" is noted and acknowledged: a text starting
# with "/" with {"success": true, "reply": "done " + text}, "refuse me" with {"success": false,
# "error": "", "message": "Slow mode"}, anything else with {"success": true}. "echoEvents"
# ({"events": [[namespace, name, data], ...]}) makes the server send those events back, so a
# test drives what the service says through the client's own requests.
#
# API: GET /api/users/me answers {"id": "chan-id"} once a file "id-ready" lies in the folder
# (503 before); POST /api/chat/channels/<name>/moderate answers 204. Every request and event goes
# to "log" as one line.
import asyncio, json, os, ssl, sys
import socketio
from aiohttp import web

root = sys.argv[1]

def note(line):
    with open(os.path.join(root, "log"), "a") as log:
        log.write(line + "\n")

sio = socketio.AsyncServer(async_mode="aiohttp", ping_interval=1, ping_timeout=2,
                           transports=["websocket"])
app = web.Application()
sio.attach(app)

def check(auth):
    if not isinstance(auth, dict) or auth.get("token") != "good":
        raise socketio.exceptions.ConnectionRefusedError("bad token")

@sio.on("connect", namespace="/chat")
async def chat_connect(sid, environ, auth):
    check(auth)

@sio.on("connect", namespace="/ws/events")
async def events_connect(sid, environ, auth):
    check(auth)

@sio.on("joinChannel", namespace="/chat")
async def join_channel(sid, data):
    note("joinChannel " + json.dumps(data, sort_keys=True))

@sio.on("sendMessage", namespace="/chat")
async def send_message(sid, data):
    note("sendMessage " + json.dumps(data, sort_keys=True))
    text = data.get("message", "")
    if text.startswith("/"):
        return {"success": True, "reply": "done " + text}
    if text == "refuse me":
        return {"success": False, "error": "", "message": "Slow mode"}
    return {"success": True}

@sio.on("echoEvents", namespace="/chat")
async def echo_events(sid, data):
    chat_sid = sid
    for space, name, payload in data["events"]:
        target = chat_sid if space == "/chat" else sio.manager.sid_from_eio_sid(
            sio.manager.eio_sid_from_sid(chat_sid, "/chat"), space)
        await sio.emit(name, payload, to=target, namespace=space)
    return {"success": True}

async def users_me(request):
    note("GET /api/users/me " + request.headers.get("Authorization", ""))
    if not os.path.exists(os.path.join(root, "id-ready")):
        return web.json_response({"message": "not yet"}, status=503)
    return web.json_response({"id": "chan-id"})

async def moderate(request):
    note("POST " + request.path + " " + await request.text())
    return web.Response(status=204)

app.router.add_get("/api/users/me", users_me)
app.router.add_post("/api/chat/channels/{name}/moderate", moderate)

async def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(root, "cert.pem"), os.path.join(root, "key.pem"))
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0, ssl_context=context)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    with open(os.path.join(root, "port.tmp"), "w") as f:
        f.write(str(port))
    os.rename(os.path.join(root, "port.tmp"), os.path.join(root, "port"))
    await asyncio.Future()

asyncio.run(main())
