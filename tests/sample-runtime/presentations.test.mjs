// Saved presentations: JSON files in the data folder that survive restarts, bad requests and
// writes that fail, each with a version; the list comes from an index of summaries.
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, rm, stat, utimes, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileHolds, presentationFiles, recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const opening = [
  { text: 'Good evening.', at: recent(120) },
  { text: 'Welcome to the keynote.', at: recent(116) },
];

async function list(origin) {
  return fetch(`${origin}/api/presentations`).then((response) => response.json());
}

const ifMatch = (version) => ({ 'If-Match': `"${version}"` });

test('saves, lists, opens, saves again and deletes a presentation, raising its version', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });

  const created = await sendJson(origin, 'POST', '/api/presentations', { title: '  Keynote  ', lines: opening });
  assert.equal(created.status, 201);
  const { id } = created.body;
  assert.equal(created.headers.get('location'), `/api/presentations/${id}`);
  assert.equal(created.headers.get('etag'), '"1"');
  assert.deepEqual(created.body, { id, title: 'Keynote', createdAt: created.body.createdAt, updatedAt: created.body.createdAt, lineCount: 2, version: 1 });

  const onDisk = JSON.parse(await readFile(path.join(dataDir, `${id}.json`), 'utf8'));
  assert.deepEqual(onDisk, { id, title: 'Keynote', createdAt: created.body.createdAt, updatedAt: created.body.updatedAt, version: 1, lines: opening });
  const opened = await sendJson(origin, 'GET', `/api/presentations/${id}`);
  assert.deepEqual(opened.body, onDisk);
  assert.equal(opened.headers.get('etag'), '"1"');

  const second = await sendJson(origin, 'POST', '/api/presentations', { title: 'Workshop', lines: [] });
  const longer = [...opening, { text: 'Thank you.', at: recent(10) }];
  const updated = await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Keynote, full', lines: longer }, ifMatch(1));
  assert.equal(updated.status, 200);
  assert.equal(updated.headers.get('etag'), '"2"');
  assert.equal(updated.body.createdAt, created.body.createdAt);
  assert.equal(updated.body.lineCount, 3);
  assert.equal(updated.body.version, 2);
  assert.deepEqual(
    (await list(origin)).map((summary) => [summary.title, summary.lineCount, summary.version]),
    [['Keynote, full', 3, 2], ['Workshop', 0, 1]],
  );

  const deleted = await fetch(`${origin}/api/presentations/${second.body.id}`, { method: 'DELETE', headers: ifMatch(1) });
  assert.equal(deleted.status, 204);
  assert.equal((await fetch(`${origin}/api/presentations/${second.body.id}`)).status, 404);
  assert.deepEqual(presentationFiles(await readdir(dataDir)), [`${id}.json`]);
});

test('a refused or failed save leaves the saved presentation as it was', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });
  const { id } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote', lines: opening })).body;
  const file = path.join(dataDir, `${id}.json`);
  const saved = await readFile(file, 'utf8');

  const oversized = JSON.stringify({ title: 'Keynote', lines: [{ text: 'x'.repeat(9 * 1024 * 1024), at: opening[0].at }] });
  const attempts = [
    { status: 413, body: oversized },
    // Sent in chunks without a declared length, so the limit has to hold while reading.
    { status: 413, body: new Blob([oversized]).stream() },
    { status: 400, body: JSON.stringify({ title: 'Keynote', lines: opening }).slice(0, -10) },
    { status: 400, body: JSON.stringify({ title: 'Keynote', lines: [...opening, { text: '' }] }) },
    { status: 412, body: JSON.stringify({ title: 'Keynote', lines: [] }), version: 2 },
  ];
  for (const { status, body, version = 1 } of attempts) {
    const response = await fetch(`${origin}/api/presentations/${id}`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json', ...ifMatch(version) },
      body,
      duplex: 'half',
    });
    assert.equal(response.status, status);
    assert.equal(await readFile(file, 'utf8'), saved);
  }

  // A folder in the file's place is no presentation any more: nothing is saved into or over it,
  // and nothing is left behind.
  const { id: blockedId } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Blocked', lines: [] })).body;
  const blocked = path.join(dataDir, `${blockedId}.json`);
  await rm(blocked);
  await mkdir(blocked);
  const failed = await sendJson(origin, 'PUT', `/api/presentations/${blockedId}`, { title: 'Blocked', lines: opening }, ifMatch(1));
  assert.equal(failed.status, 404);
  assert.ok((await stat(blocked)).isDirectory());

  assert.deepEqual(presentationFiles(await readdir(dataDir)), [`${id}.json`, `${blockedId}.json`].sort());
  // No presentation's twin is left behind (the index may be being written just now).
  assert.ok(!(await readdir(dataDir)).some((name) => /^[0-9a-f-]{36}\.json\..*\.tmp$/.test(name)));
  assert.equal(await readFile(file, 'utf8'), saved);
});

test('lists what an earlier run saved, skipping files that are not presentations', async (t) => {
  const dataDir = await temporaryDir(t);
  const first = await startService(t, { dataDir });
  const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Keynote', lines: opening })).body;
  await first.stop();

  const strangerId = '11111111-1111-4111-8111-111111111111';
  const copiedId = '22222222-2222-4222-8222-222222222222';
  await writeFile(path.join(dataDir, 'notes.txt'), 'not a presentation');
  await writeFile(path.join(dataDir, `${strangerId}.json`), '{"id": "11111111-1111-4111-8111-111111111111", "tit');
  await writeFile(path.join(dataDir, `${copiedId}.json`), await readFile(path.join(dataDir, `${id}.json`)));
  await writeFile(path.join(dataDir, `${id}.json.0b8f.tmp`), '{"half": "writ');

  const second = await startService(t, { dataDir });
  assert.deepEqual((await list(second.origin)).map((summary) => summary.id), [id]);
  assert.deepEqual((await sendJson(second.origin, 'GET', `/api/presentations/${id}`)).body.lines, opening);
  assert.ok(!(await readdir(dataDir)).some((name) => name.endsWith('.tmp')));
});

test('files saved before presentations had versions are listed, opened and saved as version 1', async (t) => {
  const dataDir = await temporaryDir(t);
  const id = '33333333-3333-4333-8333-333333333333';
  const legacy = { id, title: 'From last year', createdAt: '2025-11-01T18:00:00.000Z', updatedAt: '2025-11-01T19:00:00.000Z', lines: [{ text: 'Hello.', at: '2025-11-01T18:00:00.000Z' }] };
  await writeFile(path.join(dataDir, `${id}.json`), JSON.stringify(legacy, null, 2) + '\n');

  const { origin } = await startService(t, { dataDir });
  assert.deepEqual(await list(origin), [{ id, title: 'From last year', createdAt: legacy.createdAt, updatedAt: legacy.updatedAt, lineCount: 1, version: 1 }]);
  const opened = await sendJson(origin, 'GET', `/api/presentations/${id}`);
  assert.equal(opened.headers.get('etag'), '"1"');
  const saved = await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'From last year', lines: [] }, ifMatch(1));
  assert.equal(saved.body.version, 2);
});

test('the list comes from the index, which is made again for files that changed', async (t) => {
  const dataDir = await temporaryDir(t);
  const first = await startService(t, { dataDir });
  const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Keynote', lines: opening })).body;
  // The index is written after the answer.
  const indexFile = path.join(dataDir, 'index.json');
  await fileHolds(first, indexFile, id);
  await first.stop();

  // A summary whose file is as it was indexed is believed for the list without reading the
  // file, but never for a change: the file decides, and the summary is made again from it.
  const index = JSON.parse(await readFile(indexFile, 'utf8'));
  Object.assign(index.entries[0].summary, { title: 'Title from the index', version: 7 });
  await writeFile(indexFile, JSON.stringify(index));
  const second = await startService(t, { dataDir });
  assert.deepEqual((await list(second.origin)).map((summary) => [summary.title, summary.version]), [['Title from the index', 7]]);
  const lied = await sendJson(second.origin, 'PUT', `/api/presentations/${id}`, { title: 'Keynote', lines: opening }, ifMatch(7));
  assert.equal(lied.status, 412);
  assert.deepEqual([lied.body.current.title, lied.body.current.version], ['Keynote', 1]);
  assert.deepEqual((await list(second.origin)).map((summary) => [summary.title, summary.version]), [['Keynote', 1]]);
  assert.equal((await sendJson(second.origin, 'PUT', `/api/presentations/${id}`, { title: 'Keynote', lines: opening }, ifMatch(1))).status, 200);
  await second.stop();

  // A file changed since it was indexed is read again.
  const file = path.join(dataDir, `${id}.json`);
  const presentation = JSON.parse(await readFile(file, 'utf8'));
  await writeFile(file, JSON.stringify({ ...presentation, title: 'Edited by hand' }));
  const later = new Date(Date.now() + 5000);
  await utimes(file, later, later);
  const third = await startService(t, { dataDir });
  assert.deepEqual((await list(third.origin)).map((summary) => summary.title), ['Edited by hand']);
  await third.stop();

  // A missing or damaged index is made again from the files.
  await writeFile(indexFile, '{"format": 1, "entr');
  const fourth = await startService(t, { dataDir });
  assert.deepEqual((await list(fourth.origin)).map((summary) => summary.title), ['Edited by hand']);
  assert.ok((await stat(indexFile)).size > 20);
});

test('the list answers 304 to a page that has it already, and 200 once it changed', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const first = await fetch(`${origin}/api/presentations`);
  const tag = first.headers.get('etag');
  assert.ok(tag);
  // Compared as HTTP compares them: weakly, in a list, or any with "*".
  for (const ifNoneMatch of [tag, `W/${tag}`, `"other", ${tag}`, '*']) {
    assert.equal((await fetch(`${origin}/api/presentations`, { headers: { 'If-None-Match': ifNoneMatch } })).status, 304, ifNoneMatch);
  }
  assert.equal((await fetch(`${origin}/api/presentations`, { headers: { 'If-None-Match': '"other"' } })).status, 200);
  await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote', lines: opening });
  const changed = await fetch(`${origin}/api/presentations`, { headers: { 'If-None-Match': tag } });
  assert.equal(changed.status, 200);
  assert.notEqual(changed.headers.get('etag'), tag);
  assert.equal((await changed.json()).length, 1);
});
