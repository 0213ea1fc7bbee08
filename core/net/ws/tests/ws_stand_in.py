# A WebSocket server for the connection tests (python3-websockets), over TLS when a certificate
# lies in its folder. Paths: /echo sends every message back; /close closes with 4003 "go away";
# /ping pings with "hi" and notes the pong, then echoes; /silent says nothing;
# /big?N sends one binary message of N bytes; /redirect answers
# 302 to /echo?from=redirect; /loop redirects to itself; /refuse answers 401. Every request's
# path and User-Agent go to "requests.log", every close code a client sent to "closes.log".
import asyncio, http, os, ssl, sys
import websockets

root = sys.argv[1]

def note(name, line):
    with open(os.path.join(root, name), "a") as log:
        log.write(line + "\n")

async def process_request(path, headers):
    note("requests.log", path + "\t" + headers.get("User-Agent", ""))
    if path.startswith("/redirect"):
        return http.HTTPStatus.FOUND, [("Location", "/echo?from=redirect")], b""
    if path.startswith("/loop"):
        return http.HTTPStatus.FOUND, [("Location", "/loop")], b""
    if path.startswith("/refuse"):
        return http.HTTPStatus.UNAUTHORIZED, [], b"no\n"
    return None

async def echo(ws):
    try:
        async for message in ws:
            await ws.send(message)
    except websockets.ConnectionClosed:
        pass

async def handler(ws):
    path = ws.path
    try:
        if path.startswith("/echo"):
            await echo(ws)
        elif path.startswith("/close"):
            await ws.close(4003, "go away")
        elif path.startswith("/ping"):
            pong = await ws.ping(b"hi")
            await pong
            note("pongs.log", "pong")
            await echo(ws)
        elif path.startswith("/big"):
            await ws.send(bytes(int(path.split("?")[1])))
            await ws.wait_closed()
        elif path.startswith("/silent"):
            await ws.wait_closed()
    finally:
        note("closes.log", str(ws.close_code))

async def main():
    context = None
    if os.path.exists(os.path.join(root, "cert.pem")):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(root, "cert.pem"), os.path.join(root, "key.pem"))
    async with websockets.serve(handler, "127.0.0.1", 0, ssl=context,
                                process_request=process_request, ping_interval=None) as server:
        port = server.sockets[0].getsockname()[1]
        with open(os.path.join(root, "port.tmp"), "w") as f:
            f.write(str(port))
        os.rename(os.path.join(root, "port.tmp"), os.path.join(root, "port"))
        await asyncio.Future()

asyncio.run(main())
