# A relay service for the relay link's tests (python3-websockets), with a Noise client
# (python3-dissononce) behind it playing a device. Arguments: folder, the rid to answer with, the
# studio's public key and the device's pre-shared key, both hex. The studio's end connects to
# /<case>/remote/v1/host. The hello goes to "hello.log", the User-Agent to "agent.log", every
# text the studio sends later to "events.log" (a line each), and what the case saw to
# "events.log" too. Cases:
#   serve:   junk before "ready" ("open" 1, a text of another type, a binary for 1), then
#            "ready", "open" 4000000001, a 3-byte binary and one for channel 7, then the device
#            opens the channel and sends "hello" and a 70000-byte text, expecting them back
#            ("echo ok"); then "close" for it, a ping answered, and "replaced".
#   wrongid: "ready" with the rid's last digit changed.
#   error:   "ready", then "error" "the secret is not known here".
#   refuse:  closes the WebSocket after the hello.
#   flood:   "ready", "open" 9, the device's first message, once the test has put "go" 256
#            payloads more, a ping answered
#            ("queued" with any close seen so far), then one payload more.
#   refusal: "ready", "open" 3 and the device's first message on it, the answer noted, then once
#            the test has put "go", "open" 4.
#   own:     "ready", "open" 6 and "close" 99; on channel 6 (opened again) the device opens and
#            sends bytes that are no UTF-8, on channel 8 it opens and sends "leave"; each answer
#            noted.
#   quiet:   "ready", "open" 5, a ping answered ("opened"), then waits.
#   mute:    never answers pings (each one noted as "ping"); "ready", then waits.
import asyncio, json, os, struct, sys
import websockets
from dissononce.processing.impl.handshakestate import HandshakeState
from dissononce.processing.impl.symmetricstate import SymmetricState
from dissononce.processing.impl.cipherstate import CipherState
from dissononce.processing.handshakepatterns.interactive.IK import IKHandshakePattern
from dissononce.processing.modifiers.psk import PSKPatternModifier
from dissononce.cipher.chachapoly import ChaChaPolyCipher
from dissononce.dh.x25519.x25519 import X25519DH
from dissononce.dh.x25519.public import PublicKey
from dissononce.hash.blake2s import Blake2sHash

root, rid, studio_key, psk = sys.argv[1:5]


def note(name, line):
    with open(os.path.join(root, name), "a") as log:
        log.write(line + "\n")


def binary(ch, payload):
    return struct.pack(">I", ch) + payload


class Device:
    def __init__(self):
        dh = X25519DH()
        self.state = HandshakeState(
            SymmetricState(CipherState(ChaChaPolyCipher()), Blake2sHash()), dh)
        self.state.initialize(PSKPatternModifier(2).modify(IKHandshakePattern()), True,
                              b"tandra-remote/1", s=dh.generate_keypair(),
                              rs=PublicKey(bytes.fromhex(studio_key)), psks=[bytes.fromhex(psk)])

    def first(self):
        message = bytearray()
        self.state.write_message(
            json.dumps({"v": 1, "mode": "paired", "client": "double"}).encode(), message)
        return bytes(message)

    def second(self, message):
        self.sending, self.receiving = self.state.read_message(message, bytearray())

    def seal(self, data):
        chunks = [data[i:i + 65518] for i in range(0, len(data), 65518)] or [b""]
        return [self.sending.encrypt_with_ad(b"", (b"\x01" if i + 1 < len(chunks) else b"\x00") + c)
                for i, c in enumerate(chunks)]


# The next binary payload for `ch`; texts on the way are noted.
async def payload_for(ws, ch):
    while True:
        message = await ws.recv()
        if isinstance(message, str):
            note("events.log", message)
            continue
        if struct.unpack(">I", message[:4])[0] == ch:
            return message[4:]


async def texts(ws):
    async for message in ws:
        if isinstance(message, str):
            note("events.log", message)


async def serve(ws):
    ch = 4000000001
    await ws.send(json.dumps({"type": "open", "ch": 1}))
    await ws.send(json.dumps({"type": "nonsense"}))
    await ws.send(binary(1, b"early"))
    await ws.send(json.dumps({"type": "ready", "rid": rid}))
    await ws.send(json.dumps({"ch": ch, "type": "open"}))
    await ws.send(b"\x01\x02\x03")
    await ws.send(binary(7, b"junk"))
    device = Device()
    await ws.send(binary(ch, device.first()))
    device.second(await payload_for(ws, ch))
    sent = ["hello", "x" * 70000]
    for text in sent:
        for frame in device.seal(text.encode()):
            await ws.send(binary(ch, frame))
    echoes = []
    for _ in sent:
        data = b""
        while True:
            plain = device.receiving.decrypt_with_ad(b"", await payload_for(ws, ch))
            data += plain[1:]
            if plain[0] == 0:
                break
        echoes.append(data.decode())
    note("events.log", "echo ok" if echoes == sent else "echo wrong")
    await ws.send(json.dumps({"type": "close", "ch": ch}))
    await (await ws.ping())
    await ws.send(json.dumps({"type": "replaced"}))
    await texts(ws)


async def opened_device(ws, ch):
    await ws.send(json.dumps({"type": "open", "ch": ch}))
    device = Device()
    await ws.send(binary(ch, device.first()))
    device.second(await payload_for(ws, ch))
    return device


async def own(ws):
    await ws.send(json.dumps({"type": "ready", "rid": rid}))
    await ws.send(json.dumps({"type": "open", "ch": 6}))  # replaced by the next open of 6
    await ws.send(json.dumps({"type": "close", "ch": 99}))
    for ch, data in ((6, b"\xff\xfe"), (8, b"leave")):
        device = await opened_device(ws, ch)
        for frame in device.seal(data):
            await ws.send(binary(ch, frame))
        note("events.log", await ws.recv())
    await texts(ws)


async def flood(ws):
    await ws.send(json.dumps({"type": "ready", "rid": rid}))
    await ws.send(json.dumps({"type": "open", "ch": 9}))
    await ws.send(binary(9, Device().first()))
    while not os.path.exists(os.path.join(root, "go")):  # the studio's session holds it
        await asyncio.sleep(0.01)
    for i in range(256):
        await ws.send(binary(9, bytes([i]) * 20))
    pong = await ws.ping()
    seen = []
    while not pong.done():
        try:
            message = await asyncio.wait_for(ws.recv(), 0.05)
            if isinstance(message, str):
                seen.append(message)
        except asyncio.TimeoutError:
            pass
    note("events.log", "queued " + json.dumps(seen))
    await ws.send(binary(9, b"one too many"))
    await texts(ws)


async def handler(ws):
    case = ws.path.split("/")[1]
    note("agent.log", ws.request_headers.get("User-Agent", ""))
    if case == "mute":
        async def no_pong(data=b""):
            note("events.log", "ping")
        ws.pong = no_pong
    try:
        note("hello.log", await ws.recv())
        if case == "serve":
            await serve(ws)
        elif case == "wrongid":
            other = rid[:-1] + ("0" if rid[-1] != "0" else "1")
            await ws.send(json.dumps({"type": "ready", "rid": other}))
            await texts(ws)
        elif case == "error":
            await ws.send(json.dumps({"type": "ready", "rid": rid}))
            await ws.send(json.dumps({"type": "error", "error": "the secret is not known here"}))
            await texts(ws)
        elif case == "refuse":
            await ws.close()
        elif case == "own":
            await own(ws)
        elif case == "flood":
            await flood(ws)
        elif case == "refusal":
            await ws.send(json.dumps({"type": "ready", "rid": rid}))
            await ws.send(json.dumps({"type": "open", "ch": 3}))
            await ws.send(binary(3, Device().first()))
            answer = await ws.recv()
            note("events.log", answer if isinstance(answer, str) else "binary %r" % answer)
            while not os.path.exists(os.path.join(root, "go")):
                await asyncio.sleep(0.01)
            await ws.send(json.dumps({"type": "open", "ch": 4}))
            await texts(ws)
        elif case == "quiet":
            await ws.send(json.dumps({"type": "ready", "rid": rid}))
            await ws.send(json.dumps({"type": "open", "ch": 5}))
            await (await ws.ping())
            note("events.log", "opened")
            await texts(ws)
        elif case == "mute":
            await ws.send(json.dumps({"type": "ready", "rid": rid}))
            await texts(ws)
    except websockets.ConnectionClosed:
        pass
    except Exception as error:
        note("events.log", "double failed: %r" % error)
        raise


async def main():
    async with websockets.serve(handler, "127.0.0.1", 0, ping_interval=None,
                                max_size=2 ** 20) as server:
        port = server.sockets[0].getsockname()[1]
        with open(os.path.join(root, "port.tmp"), "w") as f:
            f.write(str(port))
        os.rename(os.path.join(root, "port.tmp"), os.path.join(root, "port"))
        await asyncio.Future()

asyncio.run(main())
