// The compatibility port as obs-websocket-js (the npm client, pinned by scripts/setup into
// .deps/obs-websocket-js) sees it: obs_js_peer.js MODULES URL PASSWORD ENCODING
// ENCODING "json" or "msgpack". Connects and identifies, then prints one line of JSON each:
// {"version": GetVersion's answer}, {"stats": GetStats's answer}, and, after a Parallel batch
// whose request names "inputVariables": null, {"closed": [code, reason]} (or {"batch": results}
// when the batch was answered instead). {"failed": text} when a step fails.
const path = require('path');
const {createRequire} = require('module');
const [modules, url, password, encoding] = process.argv.slice(2);
// Resolved as a program beside the installed packages would resolve it.
const client = createRequire(path.join(modules, 'peer.js'))(
    encoding === 'json' ? 'obs-websocket-js/json' : 'obs-websocket-js/msgpack');
const OBSWebSocket = client.default;

const say = (value) => process.stdout.write(JSON.stringify(value) + '\n');

async function main() {
    const obs = new OBSWebSocket();
    const closed = new Promise((resolve) => obs.on('ConnectionClosed', resolve));
    await obs.connect(url, password, {rpcVersion: 1, eventSubscriptions: 0});
    say({version: await obs.call('GetVersion')});
    say({stats: await obs.call('GetStats')});
    const batch = obs.callBatch([{requestType: 'GetStats', inputVariables: null}],
                                {executionType: client.RequestBatchExecutionType.Parallel});
    const ended = await Promise.race([closed, batch.then((results) => ({results}))]);
    if (ended.results !== undefined) {
        say({batch: ended.results});
        await obs.disconnect();
    } else {
        say({closed: [ended.code, ended.message]});
    }
}

main().catch((error) => {
    say({failed: String(error && error.message ? error.message : error)});
    process.exitCode = 1;
});
