# A client of the compatibility port (python3-websockets): obs_peer.py URL SUBPROTOCOL|- [TEXT]
# opens URL offering the subprotocol, sends TEXT when given, and prints the subprotocol chosen
# and then how the studio closed the connection: {"subprotocol": ..., "closed": code,
# "reason": text}, or {"refused": status} when the opening was refused.
import asyncio, json, sys
import websockets

async def main(url, offered, text):
    try:
        ws = await websockets.connect(url, open_timeout=20, ping_interval=None,
                                      subprotocols=None if offered == "-" else [offered])
    except websockets.exceptions.InvalidStatusCode as refusal:
        print(json.dumps({"refused": refusal.status_code}), flush=True)
        return
    if text is not None:
        await ws.send(text)
    try:
        await asyncio.wait_for(ws.recv(), 20)
        print(json.dumps({"subprotocol": ws.subprotocol, "unexpected": "a message"}), flush=True)
    except websockets.exceptions.ConnectionClosed as closed:
        print(json.dumps({"subprotocol": ws.subprotocol, "closed": closed.code,
                          "reason": closed.reason}), flush=True)

asyncio.run(main(sys.argv[1], sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None))
