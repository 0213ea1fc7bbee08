# A client of the compatibility port written from the protocol's published description, with
# python3-websockets and python3-msgpack: compat_peer.py URL SUBPROTOCOL SCRIPT
#
# SCRIPT is a JSON list of steps, run in order after the Hello has been read and printed:
#   {"identify": {...}, "password": P}  sends Identify with the members given and, when the Hello
#                                       asks for it and P is given, the authentication string
#                                       computed from P, the salt and the challenge
#   {"send": MESSAGE}                   sends the message in the subprotocol's encoding
#   {"text": TEXT} / {"binary": HEX}    sends a raw text or binary frame
#   {"receive": N}                      prints the next N messages
#   {"event": TYPE}                     skips messages until an event of that type and prints it
#   {"closed": true}                    waits for the studio to close and prints how
#   {"touch": PATH} / {"wait_file": PATH} makes a file / waits until one exists (the test's turns)
# Each message is printed as compact JSON with sorted keys, one a line; a close as
# {"closed": code, "reason": text}. A close where a message was awaited is printed the same way
# and ends the script.
import asyncio, base64, hashlib, json, os, sys
import msgpack
import websockets

def line(value):
    print(json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=False), flush=True)

async def main(url, subprotocol, script):
    binary = subprotocol == "obswebsocket.msgpack"
    ws = await websockets.connect(url, subprotocols=[subprotocol], open_timeout=20,
                                  ping_interval=None, max_size=None)

    async def receive():
        data = await asyncio.wait_for(ws.recv(), 30)
        if binary:
            assert isinstance(data, bytes), "a text frame on a MessagePack connection"
            return msgpack.unpackb(data, raw=False)
        assert isinstance(data, str), "a binary frame on a JSON connection"
        return json.loads(data)

    async def send(message):
        await ws.send(msgpack.packb(message, use_bin_type=True) if binary else json.dumps(message))

    try:
        hello = await receive()
        line(hello)
        for step in script:
            if "identify" in step:
                d = dict(step["identify"])
                auth = hello["d"].get("authentication")
                if auth is not None and step.get("password") is not None:
                    secret = base64.b64encode(hashlib.sha256(
                        (step["password"] + auth["salt"]).encode()).digest()).decode()
                    d["authentication"] = base64.b64encode(hashlib.sha256(
                        (secret + auth["challenge"]).encode()).digest()).decode()
                await send({"op": 1, "d": d})
            elif "send" in step:
                await send(step["send"])
            elif "text" in step:
                await ws.send(step["text"])
            elif "binary" in step:
                await ws.send(bytes.fromhex(step["binary"]))
            elif "receive" in step:
                for _ in range(step["receive"]):
                    line(await receive())
            elif "event" in step:
                while True:
                    message = await receive()
                    if message.get("op") == 5 and message["d"]["eventType"] == step["event"]:
                        line(message)
                        break
            elif "touch" in step:
                open(step["touch"], "w").close()
            elif "wait_file" in step:
                while not os.path.exists(step["wait_file"]):
                    await asyncio.sleep(0.01)
            elif "closed" in step:
                await asyncio.wait_for(ws.wait_closed(), 30)
                line({"closed": ws.close_code, "reason": ws.close_reason})
                return
        await ws.close()
    except websockets.exceptions.ConnectionClosed as closed:
        line({"closed": closed.code, "reason": closed.reason})

asyncio.run(main(sys.argv[1], sys.argv[2], json.loads(sys.argv[3])))
