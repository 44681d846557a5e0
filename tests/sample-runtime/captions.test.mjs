// Captions go live from the presenter page to every listening page, in the order typed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { listenToCaptions, sendJson, startService, temporaryDir } from './service-process.mjs';

async function listener(t, origin) {
  const captions = listenToCaptions(origin);
  t.after(() => captions.close());
  return captions;
}

test('delivers live text and finished lines to every listener, and the session to late ones', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const listeners = [await listener(t, origin), await listener(t, origin)];
  for (const captions of listeners) {
    assert.deepEqual(await captions.next(), { type: 'snapshot', data: { lines: [], live: '' } });
  }

  assert.equal((await sendJson(origin, 'PUT', '/api/captions/live', { text: 'Good' })).status, 204);
  assert.equal((await sendJson(origin, 'PUT', '/api/captions/live', { text: '  Good evening  ' })).status, 204);
  const committed = await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Good evening, everyone.' });
  assert.equal(committed.status, 201);
  assert.equal(committed.body.text, 'Good evening, everyone.');

  for (const captions of listeners) {
    assert.deepEqual(await captions.next(), { type: 'live', data: { text: 'Good' } });
    assert.deepEqual(await captions.next(), { type: 'live', data: { text: 'Good evening' } });
    assert.deepEqual(await captions.next(), { type: 'line', data: committed.body });
  }

  await sendJson(origin, 'PUT', '/api/captions/live', { text: 'Tonight' });
  const late = await listener(t, origin);
  assert.deepEqual(await late.next(), { type: 'snapshot', data: { lines: [committed.body], live: 'Tonight' } });
  assert.deepEqual((await fetch(`${origin}/api/captions`).then((r) => r.json())).lines, [committed.body]);
});

test('replacing or clearing the session reaches listeners as a new snapshot', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const captions = await listener(t, origin);
  await captions.next();

  const lines = [{ text: 'From a saved presentation', at: '2026-03-01T18:00:00.000Z' }];
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { lines })).status, 204);
  assert.deepEqual(await captions.next(), { type: 'snapshot', data: { lines, live: '' } });

  assert.equal((await fetch(`${origin}/api/captions`, { method: 'DELETE' })).status, 204);
  assert.deepEqual(await captions.next(), { type: 'snapshot', data: { lines: [], live: '' } });
});

test('a full transcript takes no more lines until it is cleared', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const lines = Array.from({ length: 10000 }, (_, index) => ({ text: `Line ${index}`, at: '2026-03-01T18:00:00Z' }));
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { lines })).status, 204);

  const refused = await sendJson(origin, 'POST', '/api/captions/lines', { text: 'One more' });
  assert.equal(refused.status, 409);
  assert.match(refused.body.error, /full/);

  await fetch(`${origin}/api/captions`, { method: 'DELETE' });
  assert.equal((await sendJson(origin, 'POST', '/api/captions/lines', { text: 'One more' })).status, 201);
});
