# An EventSub WebSocket server for the Twitch events worker's tests (python3-websockets over TLS
# with the test's certificate). Each connection is welcomed with session "S<n>" (n counts
# connections) and the keep-alive in the file "keepalive" (10 when missing), and noted in
# "sockets.log" with its path. To the newest connection it sends each line of "push.txt" as one
# message (then removes the file), and it closes that connection with the code and reason in
# "close" ("4003 go away").
import asyncio, json, os, ssl, sys
import websockets

root = sys.argv[1]
count = 0
connections = []

def path_of(name):
    return os.path.join(root, name)

async def handler(ws):
    global count
    count += 1
    connections.append(ws)
    with open(path_of("sockets.log"), "a") as log:
        log.write(ws.path + "\n")
    keepalive = 10
    if os.path.exists(path_of("keepalive")):
        with open(path_of("keepalive")) as f:
            keepalive = int(f.read())
    await ws.send(json.dumps({
        "metadata": {"message_id": "welcome-%d" % count, "message_type": "session_welcome"},
        "payload": {"session": {"id": "S%d" % count, "keepalive_timeout_seconds": keepalive}}}))
    try:
        await ws.wait_closed()
    finally:
        connections.remove(ws)

async def control():
    while True:
        await asyncio.sleep(0.02)
        if not connections:
            continue
        newest = connections[-1]
        if os.path.exists(path_of("push.txt")):
            with open(path_of("push.txt")) as f:
                lines = f.read().splitlines()
            os.remove(path_of("push.txt"))
            for line in lines:
                await newest.send(line)
        if os.path.exists(path_of("close")):
            with open(path_of("close")) as f:
                code, reason = f.read().split(" ", 1)
            os.remove(path_of("close"))
            await newest.close(int(code), reason.strip())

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
