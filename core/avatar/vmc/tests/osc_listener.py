"""A VMC receiver for the tests, on liblo (an OSC implementation of its own): prints "ready PORT"
once listening on 127.0.0.1, then one line "PATH ARG..." per message it receives (the messages
of a bundle in order), and ends after the given number of "/VMC/Ext/Blend/Apply" messages, or,
given "until-closed", after a bundle whose values are all 0 that follows one with an open mouth
(or after a minute either way)."""
import sys
import time

import liblo

until_closed = sys.argv[1] == "until-closed"
applies_wanted = 0 if until_closed else int(sys.argv[1])
opened = False
bundle_open = False
done = False
server = liblo.Server(None, liblo.UDP)  # a free port of the system's choosing
applies = 0


def on_message(path, args, types, src):
    global applies, opened, bundle_open, done
    print(path, types, *[f"{a:.4f}" if isinstance(a, float) else a for a in args], flush=True)
    if path == "/VMC/Ext/Blend/Val" and args[1] > 0:
        bundle_open = True
    if path == "/VMC/Ext/Blend/Apply":
        applies += 1
        if opened and not bundle_open:
            done = until_closed
        opened = opened or bundle_open
        bundle_open = False


server.add_method(None, None, on_message)
print("ready", server.port, flush=True)
give_up = time.monotonic() + 60  # a hang, not a slow machine, ends here
while not done and (until_closed or applies < applies_wanted) and time.monotonic() < give_up:
    server.recv(1000)
