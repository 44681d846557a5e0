// The shell stops the service with "OV_SHUTDOWN" and a line feed on standard input, then closes
// it; a service that has not ended within a second of either has failed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { listenToCaptions, startService, temporaryDir } from './service-process.mjs';

const PROMISED_MS = 1000;

const endings = [
  { name: 'the shutdown line', stop: (stdin) => stdin.write('OV_SHUTDOWN\n') },
  { name: 'the shutdown line, then end of input, as the shell sends it', stop: (stdin) => stdin.end('OV_SHUTDOWN\n') },
  { name: 'the shutdown line ending in CR LF', stop: (stdin) => stdin.write('OV_SHUTDOWN\r\n') },
  { name: 'end of input alone', stop: (stdin) => stdin.end() },
];

for (const { name, stop } of endings) {
  test(`ends within a second on ${name}, with a listener connected`, async (t) => {
    const service = await startService(t, { dataDir: await temporaryDir(t) });
    const listener = listenToCaptions(service.origin);
    t.after(() => listener.close());
    await listener.next();

    const asked = performance.now();
    stop(service.child.stdin);
    const { code, at } = await service.exited;
    assert.equal(code, 0);
    assert.ok(at - asked < PROMISED_MS, `ended after ${Math.round(at - asked)} ms`);
  });
}

test('keeps serving through other lines and a shutdown line split across writes', async (t) => {
  const service = await startService(t, { dataDir: await temporaryDir(t) });
  const { stdin } = service.child;

  // A service that ended on any of these lines could not answer the requests that follow.
  await new Promise((resolve) => stdin.write('hello\nOV_SHUTDOWN please\n OV_SHUTDOWN\nOV_SHUT', resolve));
  for (let round = 0; round < 3; round += 1) {
    assert.equal((await fetch(`${service.origin}/`)).status, 200);
  }

  const asked = performance.now();
  stdin.write('DOWN\n');
  const { code, at } = await service.exited;
  assert.equal(code, 0);
  assert.ok(at >= asked, 'ended before the line was complete');
  assert.ok(at - asked < PROMISED_MS, `ended after ${Math.round(at - asked)} ms`);
});
