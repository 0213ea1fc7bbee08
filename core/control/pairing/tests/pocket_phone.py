# A phone that knows only what the studio's pairing link tells it (python3-websockets, Noise
# IKpsk2 from python3-dissononce): pocket_phone.py LINK
#  1. pairs on wss://host:port/pair, trusting the certificate whose SHA-256 is the link's "fp",
#     with the link's code and a static key of its own, and prints {"claimed": answer};
#  2. comes back on "/remote" of the same port, encrypted to the "noise_key" the answer gave and
#     keyed by the SHA-256 of its token, and prints {"remote": [greeting, answer to a ping]};
#  3. comes back through the relay the answer named ("relay": {"url", "rid"}), on the relay's
#     device door "/remote/v1/device?rid=", and prints {"relayed": [greeting, answer to a ping]}.
# Prints {"link": the link's parameters} first, and {"failed": why} when a step can't be done.
import asyncio, hashlib, json, ssl, sys, urllib.parse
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


def say(value):
    print(json.dumps(value, ensure_ascii=False), flush=True)


link = sys.argv[1]
parts = urllib.parse.urlsplit(link)
fields = dict(urllib.parse.parse_qsl(parts.query, keep_blank_values=True))
say({"link": fields})
dh = X25519DH()
keys = dh.generate_keypair()
PING = json.dumps({"jsonrpc": "2.0", "id": 1, "method": "ping"})


def any_certificate():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


async def open_trusted(target):
    """The studio's TLS port, trusted only when its certificate is the one the link names."""
    url = "wss://%s:%s%s" % (fields["host"], fields["port"], target)
    ws = await websockets.connect(url, ssl=any_certificate(), open_timeout=20, ping_interval=None)
    der = ws.transport.get_extra_info("ssl_object").getpeercert(binary_form=True)
    if hashlib.sha256(der).hexdigest() != fields["fp"]:
        await ws.close()
        raise RuntimeError("the certificate isn't the one the link names")
    return ws


class NoiseChannel:
    """One encrypted session over binary messages: IKpsk2 to the studio's key, then frames of a
    flag byte (0: the message's last) and a piece of the text."""

    def __init__(self, send, receive, studio_key, psk):
        self.send_bytes, self.receive_bytes = send, receive
        self.state = HandshakeState(
            SymmetricState(CipherState(ChaChaPolyCipher()), Blake2sHash()), dh)
        self.state.initialize(PSKPatternModifier(2).modify(IKHandshakePattern()), True,
                              b"tandra-remote/1", s=keys,
                              rs=PublicKey(bytes.fromhex(studio_key)), psks=[psk])

    async def open(self):
        first = bytearray()
        self.state.write_message(
            json.dumps({"v": 1, "mode": "paired", "client": "pocket"}).encode(), first)
        await self.send_bytes(bytes(first))
        self.sending, self.receiving = self.state.read_message(
            await self.receive_bytes(), bytearray())

    async def text(self):
        data = b""
        while True:
            plain = self.receiving.decrypt_with_ad(b"", await self.receive_bytes())
            data += plain[1:]
            if plain[0] == 0:
                return json.loads(data.decode())

    async def ask(self, text):
        await self.send_bytes(self.sending.encrypt_with_ad(b"", b"\x00" + text.encode()))
        return await self.text()


async def come_back(send, receive, claimed):
    channel = NoiseChannel(send, receive, claimed["noise_key"],
                           hashlib.sha256(claimed["token"].encode()).digest())
    await channel.open()
    return [await channel.text(), await channel.ask(PING)]


async def main():
    ws = await open_trusted("/pair")
    await asyncio.wait_for(ws.recv(), 20)  # the pairing session's greeting
    await ws.send(json.dumps({"jsonrpc": "2.0", "id": 1, "method": "pair.claim", "params": {
        "code": fields["code"], "name": "Pocket", "noise_key": keys.public.data.hex()}}))
    answer = json.loads(await asyncio.wait_for(ws.recv(), 20))
    await ws.close()
    say({"claimed": answer})
    claimed = answer["result"]

    ws = await open_trusted("/remote")

    async def receive_direct():
        return await asyncio.wait_for(ws.recv(), 20)
    say({"remote": await come_back(ws.send, receive_direct, claimed)})
    await ws.close()

    relay = claimed["relay"]
    url = relay["url"].rstrip("/") + "/remote/v1/device?rid=" + urllib.parse.quote(relay["rid"])
    ws = await websockets.connect(url, open_timeout=20, ping_interval=None)

    async def receive_relayed():
        while True:
            message = await asyncio.wait_for(ws.recv(), 20)
            if isinstance(message, bytes):
                return message
    say({"relayed": await come_back(ws.send, receive_relayed, claimed)})
    await ws.close()

try:
    asyncio.run(main())
except Exception as error:
    say({"failed": repr(error)})
