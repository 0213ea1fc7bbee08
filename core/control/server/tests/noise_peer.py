# An encrypted client of the network port's "/remote" (python3-websockets over TLS, Noise from
# python3-dissononce), one run per case:
#   noise_peer.py URL CA_FILE STUDIO_KEY MODE SECRET KEY_FILE TEXT...
#     MODE "pair" (SECRET: the code Studio shows) or "paired" (SECRET: the device's token, whose
#     SHA-256 is the pre-shared key). KEY_FILE keeps the client's static key between runs (made
#     when missing). Prints {"client_key": hex}, then {"closed": code, "reason": text} when the
#     studio closes the connection instead of answering, or {"hello": ...}; then sends each TEXT
#     ("split:" before a TEXT sends it in three frames; "plain:" as a plain text message; "flag:"
#     a frame whose flag byte is 7) and prints {"got": text} for each answer, or
#     {"closed": ...} once the studio ends the session.
import asyncio, hashlib, json, os, ssl, sys
import websockets
from dissononce.processing.impl.handshakestate import HandshakeState
from dissononce.processing.impl.symmetricstate import SymmetricState
from dissononce.processing.impl.cipherstate import CipherState
from dissononce.processing.handshakepatterns.interactive.IK import IKHandshakePattern
from dissononce.processing.modifiers.psk import PSKPatternModifier
from dissononce.cipher.chachapoly import ChaChaPolyCipher
from dissononce.dh.x25519.x25519 import X25519DH
from dissononce.dh.x25519.public import PublicKey
from dissononce.dh.keypair import KeyPair
from dissononce.dh.x25519.private import PrivateKey

def say(value):
    print(json.dumps(value, ensure_ascii=False), flush=True)

url, ca_file, studio_key, mode, secret, key_file = sys.argv[1:7]
texts = sys.argv[7:]
if mode == "pair":
    code = "".join(c.upper() for c in secret if c.isascii() and c.isalnum())
    psk = hashlib.sha256(b"tandra-remote/pair/1:" + code.encode()).digest()
else:
    psk = hashlib.sha256(secret.encode()).digest()

dh = X25519DH()
if os.path.exists(key_file):
    private = PrivateKey(bytes.fromhex(open(key_file).read().strip()))
    keys = dh.generate_keypair(private)
else:
    keys = dh.generate_keypair()
    with open(key_file, "w") as f:
        f.write(keys.private.data.hex())
say({"client_key": keys.public.data.hex()})

async def main():
    context = ssl.create_default_context(cafile=ca_file)
    context.check_hostname = False
    ws = await websockets.connect(url, ssl=context, subprotocols=["tandra.v1"], open_timeout=20)
    state = HandshakeState(SymmetricState(CipherState(ChaChaPolyCipher()), Blake2s()), dh)
    state.initialize(PSKPatternModifier(2).modify(IKHandshakePattern()), True, b"tandra-remote/1",
                     s=keys, rs=PublicKey(bytes.fromhex(studio_key)), psks=[psk])
    first = bytearray()
    state.write_message(json.dumps({"v": 1, "mode": mode, "client": "peer"}).encode(), first)
    await ws.send(bytes(first))
    try:
        reply = await asyncio.wait_for(ws.recv(), 20)
    except websockets.exceptions.ConnectionClosed as closed:
        say({"closed": closed.code, "reason": closed.reason})
        return
    sending, receiving = state.read_message(reply, bytearray())

    async def receive_text():
        data = b""
        while True:
            frame = await asyncio.wait_for(ws.recv(), 20)
            plain = receiving.decrypt_with_ad(b"", frame)
            data += plain[1:]
            if plain[0] == 0:
                return data.decode()

    async def send_frames(data, parts=1, flag=None):
        size = max(1, (len(data) + parts - 1) // parts)
        chunks = [data[i:i + size] for i in range(0, len(data), size)] or [b""]
        for i, chunk in enumerate(chunks):
            last = i + 1 == len(chunks)
            mark = bytes([flag]) if flag is not None else (b"\x00" if last else b"\x01")
            await ws.send(sending.encrypt_with_ad(b"", mark + chunk))

    try:
        say({"hello": json.loads(await receive_text())})
        for text in texts:
            if text.startswith("plain:"):
                await ws.send(text[len("plain:"):])
            elif text.startswith("flag:"):
                await send_frames(text[len("flag:"):].encode(), flag=7)
            elif text.startswith("split:"):
                await send_frames(text[len("split:"):].encode(), parts=3)
            else:
                await send_frames(text.encode())
            say({"got": await receive_text()})
    except websockets.exceptions.ConnectionClosed as closed:
        say({"closed": closed.code, "reason": closed.reason})
        return
    await ws.close()

from dissononce.hash.blake2s import Blake2sHash as Blake2s
asyncio.run(main())
