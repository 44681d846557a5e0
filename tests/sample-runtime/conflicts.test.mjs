// Saved presentations never lose a change silently: a change names the version it is based
// on, changes to one presentation are made one after another, and a deleted one stays deleted.
import assert from 'node:assert/strict';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { listenToCaptions, presentationFiles, recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const ifMatch = (version) => ({ 'If-Match': `"${version}"` });
const lines = (count, label) => Array.from({ length: count }, (_, index) => ({ text: `${label} ${index}`, at: recent(600 - index) }));

test('of 20 saves based on the same version, one is taken and 19 are refused with 412', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });
  const { id } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote', lines: lines(2, 'First') })).body;

  const answers = await Promise.all(
    Array.from({ length: 20 }, (_, index) =>
      sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: `Version by ${index}`, lines: lines(index + 1, `Writer ${index}`) }, ifMatch(1)),
    ),
  );
  const taken = answers.filter((answer) => answer.status === 200);
  const refused = answers.filter((answer) => answer.status === 412);
  assert.equal(taken.length, 1);
  assert.equal(refused.length, 19);
  for (const answer of refused) {
    assert.match(answer.body.error, /changed elsewhere/);
    assert.equal(answer.body.code, 'changed-elsewhere');
    assert.equal(answer.headers.get('etag'), '"2"');
    assert.equal(answer.body.current.version, 2);
  }
  const saved = JSON.parse(await readFile(path.join(dataDir, `${id}.json`), 'utf8'));
  assert.equal(saved.title, taken[0].body.title);
  assert.equal(saved.version, 2);

  // Based on the version it now has, a save is taken again.
  assert.equal((await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Again', lines: [] }, ifMatch(2))).status, 200);
});

test('a save racing a delete never brings the deleted presentation back', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });
  for (let round = 0; round < 20; round += 1) {
    const { id } = (await sendJson(origin, 'POST', '/api/presentations', { title: `Round ${round}`, lines: lines(3, 'Line') })).body;
    const [saved, deleted] = await Promise.all([
      sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Saved', lines: lines(4, 'Line') }, ifMatch(1)),
      fetch(`${origin}/api/presentations/${id}`, { method: 'DELETE', headers: ifMatch(1) }),
    ]);
    if (deleted.status === 204) {
      assert.equal(saved.status === 200 ? 'saved first' : saved.status, 404, `round ${round}: the save came after the delete`);
      assert.equal((await fetch(`${origin}/api/presentations/${id}`)).status, 404, `round ${round}`);
    } else {
      // The save came first: the delete was based on a version that is gone.
      assert.equal(saved.status, 200, `round ${round}`);
      assert.equal(deleted.status, 412, `round ${round}`);
      assert.equal((await fetch(`${origin}/api/presentations/${id}`, { method: 'DELETE', headers: ifMatch(2) })).status, 204);
    }
  }
  assert.deepEqual(await fetch(`${origin}/api/presentations`).then((response) => response.json()), []);
  assert.deepEqual(presentationFiles(await readdir(dataDir)), []);
});

test('saving the session takes the service\'s own lines, and every page learns what it continues', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });
  const captions = listenToCaptions(origin);
  t.after(() => captions.close());
  await captions.next();
  for (const text of ['One.', 'Two.']) await sendJson(origin, 'POST', '/api/captions/lines', { text });

  const created = await sendJson(origin, 'POST', '/api/presentations', { title: 'Talk', session: true });
  assert.equal(created.status, 201);
  assert.equal(created.body.lineCount, 2);
  const { id } = created.body;
  const link = { id, title: 'Talk', version: 1, savedLineCount: 2 };
  assert.deepEqual((await captions.nextOfType('presentation')).data, { presentation: link });
  assert.deepEqual((await fetch(`${origin}/api/captions`).then((response) => response.json())).presentation, link);

  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Three.' });
  const again = await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk', session: true }, ifMatch(1));
  assert.equal(again.status, 200);
  assert.equal(again.body.lineCount, 3);
  assert.deepEqual((await captions.nextOfType('presentation')).data, { presentation: { ...link, version: 2, savedLineCount: 3 } });
  const saved = JSON.parse(await readFile(path.join(dataDir, `${id}.json`), 'utf8'));
  assert.deepEqual(saved.lines.map((line) => line.text), ['One.', 'Two.', 'Three.']);

  // Changed elsewhere meanwhile: the session's save is refused and the other change stays.
  await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Edited elsewhere', lines: [] }, ifMatch(2));
  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Four.' });
  const stale = await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk', session: true }, ifMatch(2));
  assert.equal(stale.status, 412);
  assert.equal(stale.body.current.title, 'Edited elsewhere');
  assert.equal(JSON.parse(await readFile(path.join(dataDir, `${id}.json`), 'utf8')).title, 'Edited elsewhere');

  // The session continues only one presentation.
  const other = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Other', lines: [] })).body;
  const wrong = await sendJson(origin, 'PUT', `/api/presentations/${other.id}`, { title: 'Other', session: true }, ifMatch(1));
  assert.deepEqual([wrong.status, wrong.body.code], [409, 'not-continued']);

  // Deleted, it is no longer what the session continues.
  assert.equal((await fetch(`${origin}/api/presentations/${id}`, { method: 'DELETE', headers: ifMatch(3) })).status, 204);
  assert.deepEqual((await captions.nextOfType('presentation')).data, { presentation: null });
});

test('opening a presentation replaces the session for every page, keeping unsaved lines', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });
  const saved = lines(3, 'Saved');
  const { id } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote', lines: saved })).body;
  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Typed before opening.' });
  const captions = listenToCaptions(origin);
  t.after(() => captions.close());
  await captions.next();

  const opened = await sendJson(origin, 'PUT', '/api/captions', { presentation: id });
  assert.equal(opened.status, 200);
  assert.deepEqual(opened.body.presentation, { id, title: 'Keynote', version: 1, savedLineCount: 3 });
  assert.match(opened.body.autosaved.title, /^Session \(autosaved /);
  assert.equal(opened.body.autosaved.lineCount, 1);
  const snapshot = (await captions.nextOfType('snapshot')).data;
  assert.deepEqual(snapshot, { lines: saved, live: '', presentation: opened.body.presentation, problem: null });

  // Nothing new since it was opened: a new session keeps nothing more.
  const fresh = await sendJson(origin, 'DELETE', '/api/captions');
  assert.deepEqual(fresh.body, { autosaved: null });
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { presentation: '44444444-4444-4444-8444-444444444444' })).status, 404);
});
