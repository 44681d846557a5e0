// Captions go live from the presenter page to every listening page, in the order typed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { listenToCaptions, recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const EMPTY = { lines: [], live: '', presentation: null, problem: null };

async function listener(t, origin) {
  const captions = listenToCaptions(origin);
  t.after(() => captions.close());
  return captions;
}

test('delivers live text and finished lines to every listener, and the session to late ones', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const listeners = [await listener(t, origin), await listener(t, origin)];
  for (const captions of listeners) {
    assert.deepEqual(await captions.next(), { type: 'snapshot', data: EMPTY });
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
  assert.deepEqual(await late.next(), { type: 'snapshot', data: { lines: [committed.body], live: 'Tonight', presentation: null, problem: null } });
  assert.deepEqual((await fetch(`${origin}/api/captions`).then((r) => r.json())).lines, [committed.body]);
});

test('replacing or clearing the session reaches listeners as a new snapshot', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const captions = await listener(t, origin);
  await captions.next();

  const lines = [{ text: 'From elsewhere', at: recent(60) }];
  const replaced = await sendJson(origin, 'PUT', '/api/captions', { lines });
  assert.equal(replaced.status, 200);
  assert.deepEqual(replaced.body, { presentation: null, autosaved: null });
  assert.deepEqual(await captions.next(), { type: 'snapshot', data: { lines, live: '', presentation: null, problem: null } });

  // The replaced lines were never saved: they are kept as a presentation of their own.
  const cleared = await sendJson(origin, 'DELETE', '/api/captions');
  assert.equal(cleared.status, 200);
  assert.equal(cleared.body.autosaved.lineCount, 1);
  assert.deepEqual(await captions.next(), { type: 'presentations', data: { changed: cleared.body.autosaved } });
  assert.deepEqual(await captions.next(), { type: 'snapshot', data: EMPTY });
});

test('a full transcript takes no more lines until it is cleared', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const at = recent(60);
  const lines = Array.from({ length: 10000 }, (_, index) => ({ text: `Line ${index}`, at }));
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { lines })).status, 200);

  const refused = await sendJson(origin, 'POST', '/api/captions/lines', { text: 'One more' });
  assert.equal(refused.status, 409);
  assert.match(refused.body.error, /full/);
  assert.equal(refused.body.code, 'transcript-full');

  const cleared = await sendJson(origin, 'DELETE', '/api/captions');
  assert.equal(cleared.body.autosaved.lineCount, 10000);
  assert.equal((await sendJson(origin, 'POST', '/api/captions/lines', { text: 'One more' })).status, 201);
});

test('a session of 10,000 lines of 500 characters reaches a new listener whole, and changes follow it', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const at = recent(60);
  const lines = Array.from({ length: 10000 }, (_, index) => ({ text: `${index} `.padEnd(500, 'x'), at }));
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { lines })).status, 200);

  const listeners = [await listener(t, origin), await listener(t, origin), await listener(t, origin)];
  for (const captions of listeners) {
    const { type, data } = await captions.next();
    assert.equal(type, 'snapshot');
    assert.equal(data.lines.length, 10000);
    assert.deepEqual(data.lines.at(-1), lines.at(-1));
  }
  await sendJson(origin, 'PUT', '/api/captions/live', { text: 'Still here' });
  for (const captions of listeners) assert.deepEqual(await captions.next(), { type: 'live', data: { text: 'Still here' } });

  // A replacement as large goes to every listener too.
  const again = lines.map((line) => ({ ...line, text: line.text.replace('x', 'y') }));
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { lines: again })).status, 200);
  for (const captions of listeners) {
    const { data } = await captions.nextOfType('snapshot');
    assert.deepEqual(data.lines[0], again[0]);
  }
});
