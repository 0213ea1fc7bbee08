# A WebSocket client for the server tests (python3-websockets), run once per case:
#   ws_client_peer.py URL CA_FILE|- SUBPROTOCOLS|- [HEADER=VALUE ...]
# It opens URL (offering the comma-separated subprotocols), sends the text "héllo" and the
# binary bytes 00 ff 10, then prints one JSON line per thing it sees until the server closes:
# {"subprotocol": ...}, {"text": ...}, {"binary": hex}, {"close": code, "reason": ...}; a refused
# opening prints {"refused": status} and an opening that fails otherwise {"failed": text}.
import asyncio, json, ssl, sys
import websockets

url, ca_file, offered = sys.argv[1], sys.argv[2], sys.argv[3]
headers = [tuple(item.split("=", 1)) for item in sys.argv[4:]]

def say(value):
    print(json.dumps(value), flush=True)

async def main():
    context = None
    if url.startswith("wss:"):
        context = ssl.create_default_context(cafile=ca_file)
    try:
        ws = await websockets.connect(
            url, ssl=context, extra_headers=headers, open_timeout=20,
            subprotocols=None if offered == "-" else offered.split(","))
    except websockets.exceptions.InvalidStatusCode as refusal:
        say({"refused": refusal.status_code})
        return
    except Exception as failure:
        say({"failed": str(failure)})
        return
    say({"subprotocol": ws.subprotocol})
    await ws.send("héllo")
    await ws.send(bytes([0, 255, 16]))
    try:
        while True:
            message = await asyncio.wait_for(ws.recv(), 20)
            if isinstance(message, str):
                say({"text": message})
            else:
                say({"binary": message.hex()})
    except websockets.ConnectionClosed as closed:
        say({"close": closed.rcvd.code if closed.rcvd else None,
             "reason": closed.rcvd.reason if closed.rcvd else ""})

asyncio.run(main())
