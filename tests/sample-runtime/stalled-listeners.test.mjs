// Listeners that stop reading cannot make the service hold memory without end: what all of them
// leave unread is bounded together, the ones holding most of it alone are cut off, and a
// listener that reads keeps every event. (What this costs in memory is measured by
// bench/sample-service, not here.)
//
// How much of a stalled stream the kernel's socket buffers take in, and so how much the service
// still holds, depends on the machine: the budget's own rules are checked on their own.
import assert from 'node:assert/strict';
import net from 'node:net';
import { test } from 'node:test';
import { createSendBudget } from '../../sample-runtime/scripts/lib/send-budget.mjs';
import { listenToCaptions, recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const STALLED = 30;

// Asks for the event stream and reads nothing until told to.
function stalledListener(port) {
  const socket = net.connect({ host: '127.0.0.1', port });
  socket.on('error', () => {});
  socket.write(`GET /api/captions/events HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`);
  socket.pause();
  return socket;
}

// Reads on: 'kept' once the text arrives, 'cut off' when the service ended the stream first.
function readsOnTo(socket, text) {
  return new Promise((resolve) => {
    let received = '';
    socket.setEncoding('utf8');
    socket.on('data', (chunk) => {
      received = (received + chunk).slice(-4096);
      if (received.includes(text)) resolve('kept');
    });
    socket.on('close', () => resolve('cut off'));
    socket.resume();
  });
}

test('listeners that never read are cut off once together they hold too much; a reader keeps every event', async (t) => {
  const { origin, port } = await startService(t, { dataDir: await temporaryDir(t) });
  // A session of about 5 MiB: each listener's snapshot is its own, the session changing in between.
  const at = recent(600);
  const lines = Array.from({ length: 9900 }, (_, index) => ({ text: `${index} `.padEnd(500, 'x'), at }));
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { lines })).status, 200);

  const reader = listenToCaptions(origin);
  t.after(() => reader.close());
  await reader.nextOfType('snapshot');
  const stalled = [];
  t.after(() => stalled.forEach((socket) => socket.destroy()));
  for (let index = 0; index < STALLED; index += 1) {
    stalled.push(stalledListener(port));
    const line = await sendJson(origin, 'POST', '/api/captions/lines', { text: `Line ${index}.` });
    assert.equal(line.status, 201);
    assert.equal((await reader.nextOfType('line')).data.text, `Line ${index}.`);
  }

  const last = await sendJson(origin, 'POST', '/api/captions/lines', { text: 'The last line.' });
  assert.equal(last.status, 201);
  assert.equal((await reader.nextOfType('line')).data.text, 'The last line.');
  const outcomes = await Promise.all(stalled.map((socket) => readsOnTo(socket, 'The last line.')));
  // Whoever was not cut off gets every event once it reads again.
  assert.ok(outcomes.includes('cut off'), 'none cut off');
});

test('the send budget counts a shared buffer once and cuts off whoever holds most alone, oldest first', () => {
  const cut = [];
  const budget = createSendBudget(100);
  const listener = (name) => ({ name, cutOff: () => cut.push(name) });
  const [a, b, c] = ['a', 'b', 'c'].map(listener);
  const shared = Buffer.alloc(60);
  for (const each of [a, b, c]) budget.hold(each, shared);
  assert.deepEqual(cut, [], 'one shared buffer of 60 fits');

  const ownOfB = Buffer.alloc(30);
  const ownOfC = Buffer.alloc(30);
  budget.hold(b, ownOfB);
  budget.hold(c, ownOfC);
  assert.deepEqual(cut, ['b'], '120 > 100: of two alike, the one waiting longer goes');

  budget.release(c, ownOfC);
  budget.hold(a, Buffer.alloc(40));
  assert.deepEqual(cut, ['b'], 'a buffer sent no longer counts: 60 + 40 fits');
  budget.hold(c, Buffer.alloc(10));
  assert.deepEqual(cut, ['b', 'a'], 'over again: the one with the most of its own goes');

  budget.leave(c);
  budget.hold(b, Buffer.alloc(100));
  assert.deepEqual(cut, ['b', 'a'], 'what listeners left no longer counts: 100 fits');
});
