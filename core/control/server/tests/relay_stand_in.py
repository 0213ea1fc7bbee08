# A relay service for the server's relayed sessions (python3-websockets), with a paired device
# behind it (python3-dissononce). Arguments: folder, the rid to answer with, the studio's public
# key, the device's static private key and its pre-shared key, all hex. When the studio's link
# says hello, it answers "ready", opens channel 11, lets the device open it and send a "ping"
# request, and notes each text the device then reads in "channel.log" (a line each) until the
# ping's answer; then it closes the channel and notes the studio's texts in "events.log".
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
from dissononce.dh.x25519.private import PrivateKey
from dissononce.hash.blake2s import Blake2sHash

root, rid, studio_key, device_private, psk = sys.argv[1:6]
CH = 11


def note(name, line):
    with open(os.path.join(root, name), "a") as log:
        log.write(line + "\n")


async def payload(ws):
    while True:
        message = await ws.recv()
        if isinstance(message, str):
            note("events.log", message)
        elif struct.unpack(">I", message[:4])[0] == CH:
            return message[4:]


async def handler(ws):
    try:
        note("hello.log", await ws.recv())
        await ws.send(json.dumps({"type": "ready", "rid": rid}))
        await ws.send(json.dumps({"type": "open", "ch": CH}))
        dh = X25519DH()
        state = HandshakeState(SymmetricState(CipherState(ChaChaPolyCipher()), Blake2sHash()), dh)
        state.initialize(PSKPatternModifier(2).modify(IKHandshakePattern()), True,
                         b"tandra-remote/1",
                         s=dh.generate_keypair(PrivateKey(bytes.fromhex(device_private))),
                         rs=PublicKey(bytes.fromhex(studio_key)), psks=[bytes.fromhex(psk)])
        first = bytearray()
        state.write_message(json.dumps({"v": 1, "mode": "paired", "client": "relayed"}).encode(),
                            first)
        await ws.send(struct.pack(">I", CH) + bytes(first))
        sending, receiving = state.read_message(await payload(ws), bytearray())
        ping = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "ping"}).encode()
        await ws.send(struct.pack(">I", CH) + sending.encrypt_with_ad(b"", b"\x00" + ping))
        while True:
            data = b""
            while True:
                plain = receiving.decrypt_with_ad(b"", await payload(ws))
                data += plain[1:]
                if plain[0] == 0:
                    break
            note("channel.log", data.decode())
            if json.loads(data).get("id") == 1:
                break
        await ws.send(json.dumps({"type": "close", "ch": CH}))
        async for message in ws:
            if isinstance(message, str):
                note("events.log", message)
    except websockets.ConnectionClosed:
        pass
    except Exception as error:
        note("events.log", "stand-in failed: %r" % error)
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
