// One save per click: the page sends no second save while one is on its way, and the service
// makes one presentation of one session saved twice at once.
import assert from 'node:assert/strict';
import { readdir } from 'node:fs/promises';
import { test } from 'node:test';
import { oneAtATime } from '../../sample-runtime/dist/js/one-at-a-time.js';
import { presentationFiles, sendJson, startService, temporaryDir } from './service-process.mjs';

test('the page runs one save at a time and says when it is busy, however the save ends', async () => {
  const busy = [];
  const run = oneAtATime((state) => busy.push(state));
  let finish;
  let calls = 0;
  const slowSave = () => {
    calls += 1;
    return new Promise((resolve) => (finish = resolve));
  };
  const first = run(slowSave);
  await run(slowSave);
  await run(slowSave);
  assert.equal(calls, 1);
  assert.deepEqual(busy, [true]);
  finish();
  await first;
  assert.deepEqual(busy, [true, false]);

  await assert.rejects(run(async () => {
    throw new Error('refused');
  }));
  await run(async () => {
    calls += 1;
  });
  assert.equal(calls, 2, 'a failed save does not leave the page busy');
});

test('two saves at once of one new session make one presentation; two saves over it make no conflict', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });
  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'One.' });

  const [first, second] = await Promise.all([1, 2].map(() => sendJson(origin, 'POST', '/api/presentations', { title: 'Talk', session: true })));
  assert.deepEqual([first.status, second.status], [201, 201]);
  assert.equal(first.body.id, second.body.id);
  assert.equal(presentationFiles(await readdir(dataDir)).length, 1);

  // Twice over it with the version both clicks saw: the second is no one else's change.
  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Two.' });
  const { presentation } = (await sendJson(origin, 'GET', '/api/captions')).body;
  const over = () => sendJson(origin, 'PUT', `/api/presentations/${presentation.id}`, { title: 'Talk', session: true }, { 'If-Match': `"${presentation.version}"` });
  const answers = await Promise.all([over(), over()]);
  assert.deepEqual(answers.map((answer) => answer.status), [200, 200]);

  // A save as new under another title is a new presentation.
  assert.notEqual((await sendJson(origin, 'POST', '/api/presentations', { title: 'Talk, the copy', session: true })).body.id, presentation.id);
  assert.equal(presentationFiles(await readdir(dataDir)).length, 2);
});
