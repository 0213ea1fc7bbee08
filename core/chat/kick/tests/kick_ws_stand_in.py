# The WebSocket peers of the Kick chat's tests (python3-websockets over TLS with the test's
# certificate): Tandra Connect's events relay (paths under "/kick/events") and the Pusher service
# of Kick's realtime chat feed (every other path). Each opening is noted in "ws.log" as
# "open<TAB>path" and every text received as "recv<TAB>path<TAB>text". The lines of
# "push-events.txt" and "push-pusher.txt" are sent to the newest connection of that kind (then
# the file is removed); a file "close-events" closes the newest events connection.
import asyncio, os, ssl, sys
import websockets

root = sys.argv[1]
connections = {"events": [], "pusher": []}

def path_of(name):
    return os.path.join(root, name)

def note(line):
    with open(path_of("ws.log"), "a") as log:
        log.write(line + "\n")

def kind_of(path):
    return "events" if path.startswith("/kick/events") else "pusher"

async def handler(ws):
    kind = kind_of(ws.path)
    connections[kind].append(ws)
    note("open\t" + ws.path)
    try:
        async for message in ws:
            if isinstance(message, str):
                note("recv\t" + ws.path + "\t" + message)
    except websockets.ConnectionClosed:
        pass
    finally:
        connections[kind].remove(ws)

async def control():
    while True:
        await asyncio.sleep(0.02)
        for kind in ("events", "pusher"):
            name = path_of("push-%s.txt" % kind)
            if connections[kind] and os.path.exists(name):
                with open(name) as f:
                    lines = f.read().splitlines()
                os.remove(name)
                for line in lines:
                    await connections[kind][-1].send(line)
        if connections["events"] and os.path.exists(path_of("close-events")):
            os.remove(path_of("close-events"))
            await connections["events"][-1].close(1000, "bye")

async def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(path_of("cert.pem"), path_of("key.pem"))
    async with websockets.serve(handler, "127.0.0.1", 0, ssl=context, ping_interval=None) as server:
        port = server.sockets[0].getsockname()[1]
        with open(path_of("port.tmp"), "w") as f:
            f.write(str(port))
        os.rename(path_of("port.tmp"), path_of("port"))
        await control()

asyncio.run(main())
