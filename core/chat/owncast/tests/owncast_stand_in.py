# An Owncast server for the chat client's tests (aiohttp), on 127.0.0.1, told what to do by files
# in its folder:
#   POST /api/chat/register  answers {"accessToken": "reader-N"} (N counts up), or "register.json"
#                            as [status, body] when that file exists; while "register-hold"
#                            exists the answer waits (up to five minutes);
#   GET  /ws?accessToken=T   refuses with 401 when T is listed in "refused" (one token a line);
#                            otherwise a chat WebSocket that sends the text of "push.txt" (and
#                            removes it), closes when "close" appears (and removes it), answers
#                            pings unless "no-pongs" exists, and notes each text it receives;
#   anything else            "routes.json" {"METHOD /path": [status, body]}, else 404.
# Every request goes to "requests.log" as one JSON line: method, path with query, Authorization,
# Content-Type, body.
import asyncio, json, os, sys, time
from aiohttp import web, WSMsgType

root = sys.argv[1]
registered = 0

def path_of(name):
    return os.path.join(root, name)

def note(name, value):
    with open(path_of(name), "a") as log:
        log.write(json.dumps(value) + "\n")

async def log_request(request):
    body = await request.text()
    note("requests.log", {"method": request.method, "path": request.path_qs,
                          "authorization": request.headers.get("Authorization", ""),
                          "content_type": request.headers.get("Content-Type", ""), "body": body})

async def register(request):
    global registered
    await log_request(request)
    for _ in range(3000):
        if not os.path.exists(path_of("register-hold")):
            break
        await asyncio.sleep(0.1)
    if os.path.exists(path_of("register.json")):
        with open(path_of("register.json")) as f:
            status, body = json.load(f)
        return web.Response(status=status, text=body)
    registered += 1
    return web.json_response({"accessToken": "reader-%d" % registered})

async def chat(request):
    await log_request(request)
    token = request.query.get("accessToken", "")
    refused = []
    if os.path.exists(path_of("refused")):
        with open(path_of("refused")) as f:
            refused = f.read().split()
    if token in refused:
        return web.Response(status=401, text="no")
    ws = web.WebSocketResponse(autoping=not os.path.exists(path_of("no-pongs")))
    await ws.prepare(request)
    note("sockets.log", {"token": token})

    async def control():
        while not ws.closed:
            if os.path.exists(path_of("push.txt")):
                with open(path_of("push.txt")) as f:
                    text = f.read()
                os.remove(path_of("push.txt"))
                await ws.send_str(text)
            if os.path.exists(path_of("close")):
                os.remove(path_of("close"))
                await ws.close()
                return
            await asyncio.sleep(0.02)

    task = asyncio.ensure_future(control())
    async for message in ws:
        if message.type == WSMsgType.TEXT:
            note("received.log", {"text": message.data, "at": time.monotonic()})
        elif message.type == WSMsgType.PING:
            note("pings.log", {"at": time.monotonic()})
    task.cancel()
    return ws

async def other(request):
    await log_request(request)
    routes = {}
    if os.path.exists(path_of("routes.json")):
        with open(path_of("routes.json")) as f:
            routes = json.load(f)
    key = request.method + " " + request.path
    if key in routes:
        status, body = routes[key]
        return web.Response(status=status, text=body)
    return web.Response(status=404, text="")

async def main():
    app = web.Application()
    app.router.add_post("/api/chat/register", register)
    app.router.add_get("/ws", chat)
    app.router.add_route("*", "/{tail:.*}", other)
    runner = web.AppRunner(app)
    await runner.setup()
    site = web.TCPSite(runner, "127.0.0.1", 0)
    await site.start()
    port = site._server.sockets[0].getsockname()[1]
    with open(path_of("port.tmp"), "w") as f:
        f.write(str(port))
    os.rename(path_of("port.tmp"), path_of("port"))
    await asyncio.Future()

asyncio.run(main())
