// The live session survives the service: every finished line is in the journal before its
// request is answered, and a new start restores the session from it.
import assert from 'node:assert/strict';
import { appendFile, readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const session = (origin) => fetch(`${origin}/api/captions`).then((response) => response.json());

async function killed(service) {
  service.kill();
  await service.exited;
}

test('a killed service comes back with every finished line; only the line being typed is lost', async (t) => {
  const dataDir = await temporaryDir(t);
  const first = await startService(t, { dataDir });
  const committed = [];
  for (const text of ['Good evening.', 'Welcome.', 'Let us begin.']) {
    committed.push((await sendJson(first.origin, 'POST', '/api/captions/lines', { text })).body);
  }
  // Many at once, as two presenter pages could send them: all of them, in the order answered.
  const burst = await Promise.all(Array.from({ length: 20 }, (_, index) => sendJson(first.origin, 'POST', '/api/captions/lines', { text: `Burst ${index}` })));
  await sendJson(first.origin, 'PUT', '/api/captions/live', { text: 'Half a sen' });
  await killed(first);

  const second = await startService(t, { dataDir });
  const restored = await session(second.origin);
  assert.deepEqual(restored.lines.slice(0, 3), committed);
  assert.deepEqual(new Set(restored.lines.slice(3).map((line) => line.text)), new Set(burst.map((answer) => answer.body.text)));
  assert.equal(restored.live, '');
  assert.equal(restored.presentation, null);
});

test('a torn last journal line is left out, and the lines after it are kept', async (t) => {
  const dataDir = await temporaryDir(t);
  const first = await startService(t, { dataDir });
  for (const text of ['One.', 'Two.']) await sendJson(first.origin, 'POST', '/api/captions/lines', { text });
  await killed(first);
  const journal = path.join(dataDir, 'session.journal');
  await appendFile(journal, '{"type":"line","text":"Thr');

  const second = await startService(t, { dataDir });
  assert.deepEqual((await session(second.origin)).lines.map((line) => line.text), ['One.', 'Two.']);
  assert.match(second.output.stderr, /unfinished write/);
  await sendJson(second.origin, 'POST', '/api/captions/lines', { text: 'Three.' });
  await killed(second);

  const third = await startService(t, { dataDir });
  assert.deepEqual((await session(third.origin)).lines.map((line) => line.text), ['One.', 'Two.', 'Three.']);
  // Every record of the journal is whole again.
  for (const record of (await readFile(journal, 'utf8')).trimEnd().split('\n')) JSON.parse(record);
});

test('a journal holding damage or only half a first record still starts', async (t) => {
  const dataDir = await temporaryDir(t);
  const journal = path.join(dataDir, 'session.journal');
  const at = recent(30);
  await appendFile(journal, ['{"type":"session","startedAt":"x","presentation":null}', 'not json', `{"type":"line","text":"Kept.","at":"${at}"}`, '{"type":"mystery"}', ''].join('\n'));
  const first = await startService(t, { dataDir });
  assert.deepEqual((await session(first.origin)).lines, [{ text: 'Kept.', at }]);
  assert.match(first.output.stderr, /skipped 2 damaged/);
  await killed(first);

  const halfFirst = await temporaryDir(t);
  await appendFile(path.join(halfFirst, 'session.journal'), '{"type":"sess');
  const second = await startService(t, { dataDir: halfFirst });
  assert.deepEqual((await session(second.origin)).lines, []);
  assert.equal((await sendJson(second.origin, 'POST', '/api/captions/lines', { text: 'Fresh.' })).status, 201);
});

test('a new session keeps the old one as a presentation, and lasts through a restart', async (t) => {
  const dataDir = await temporaryDir(t);
  const first = await startService(t, { dataDir });
  for (const text of ['Before.', 'The break.']) await sendJson(first.origin, 'POST', '/api/captions/lines', { text });
  const { autosaved } = (await sendJson(first.origin, 'DELETE', '/api/captions')).body;
  assert.equal(autosaved.lineCount, 2);
  await sendJson(first.origin, 'POST', '/api/captions/lines', { text: 'After.' });
  await killed(first);

  const second = await startService(t, { dataDir });
  assert.deepEqual((await session(second.origin)).lines.map((line) => line.text), ['After.']);
  const kept = (await sendJson(second.origin, 'GET', `/api/presentations/${autosaved.id}`)).body;
  assert.deepEqual(kept.lines.map((line) => line.text), ['Before.', 'The break.']);
});

test('an opened or saved presentation is what the session continues after a restart', async (t) => {
  const dataDir = await temporaryDir(t);
  const first = await startService(t, { dataDir });
  const lines = [{ text: 'Saved earlier.', at: recent(300) }];
  const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Keynote', lines })).body;
  await sendJson(first.origin, 'PUT', '/api/captions', { presentation: id });
  await killed(first);

  const second = await startService(t, { dataDir });
  const opened = await session(second.origin);
  assert.deepEqual(opened.lines, lines);
  assert.deepEqual(opened.presentation, { id, title: 'Keynote', version: 1, savedLineCount: 1 });
  await sendJson(second.origin, 'POST', '/api/captions/lines', { text: 'Added.' });
  await sendJson(second.origin, 'PUT', `/api/presentations/${id}`, { title: 'Keynote', session: true }, { 'If-Match': '"1"' });
  await killed(second);

  const third = await startService(t, { dataDir });
  const continued = await session(third.origin);
  assert.deepEqual(continued.lines.map((line) => line.text), ['Saved earlier.', 'Added.']);
  assert.deepEqual(continued.presentation, { id, title: 'Keynote', version: 2, savedLineCount: 2 });
});
