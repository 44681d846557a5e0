// Saved presentations: JSON files in the data folder that survive restarts, bad requests and
// writes that fail.
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { sendJson, startService, temporaryDir } from './service-process.mjs';

const opening = [
  { text: 'Good evening.', at: '2026-03-01T18:00:00.000Z' },
  { text: 'Welcome to the keynote.', at: '2026-03-01T18:00:04.000Z' },
];

async function list(origin) {
  return fetch(`${origin}/api/presentations`).then((response) => response.json());
}

test('saves, lists, opens, saves again and deletes a presentation', async (t) => {
  const dataDir = await temporaryDir(t);
  const { origin } = await startService(t, { dataDir });

  const created = await sendJson(origin, 'POST', '/api/presentations', { title: '  Keynote  ', lines: opening });
  assert.equal(created.status, 201);
  const { id } = created.body;
  assert.equal(created.headers.get('location'), `/api/presentations/${id}`);
  assert.deepEqual(created.body, { id, title: 'Keynote', createdAt: created.body.createdAt, updatedAt: created.body.createdAt, lineCount: 2 });

  const onDisk = JSON.parse(await readFile(path.join(dataDir, `${id}.json`), 'utf8'));
  assert.deepEqual(onDisk, { id, title: 'Keynote', createdAt: created.body.createdAt, updatedAt: created.body.updatedAt, lines: opening });
  assert.deepEqual((await sendJson(origin, 'GET', `/api/presentations/${id}`)).body, onDisk);

  const second = await sendJson(origin, 'POST', '/api/presentations', { title: 'Workshop', lines: [] });
  const longer = [...opening, { text: 'Thank you.', at: '2026-03-01T18:30:00.000Z' }];
  const updated = await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Keynote, full', lines: longer });
  assert.equal(updated.status, 200);
  assert.equal(updated.body.createdAt, created.body.createdAt);
  assert.equal(updated.body.lineCount, 3);
  assert.deepEqual(
    (await list(origin)).map((summary) => [summary.title, summary.lineCount]),
    [['Keynote, full', 3], ['Workshop', 0]],
  );

  assert.equal((await fetch(`${origin}/api/presentations/${second.body.id}`, { method: 'DELETE' })).status, 204);
  assert.equal((await fetch(`${origin}/api/presentations/${second.body.id}`)).status, 404);
  assert.deepEqual(await readdir(dataDir), [`${id}.json`]);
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
  ];
  for (const { status, body } of attempts) {
    const response = await fetch(`${origin}/api/presentations/${id}`, {
      method: 'PUT',
      headers: { 'Content-Type': 'application/json' },
      body,
      duplex: 'half',
    });
    assert.equal(response.status, status);
    assert.equal(await readFile(file, 'utf8'), saved);
  }

  // A folder in the file's place makes the rename fail: the error is reported and nothing is
  // left behind.
  const { id: blockedId } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Blocked', lines: [] })).body;
  const blocked = path.join(dataDir, `${blockedId}.json`);
  await rm(blocked);
  await mkdir(blocked);
  const failed = await sendJson(origin, 'PUT', `/api/presentations/${blockedId}`, { title: 'Blocked', lines: opening });
  assert.equal(failed.status, 500);
  assert.equal(typeof failed.body.error, 'string');

  assert.deepEqual((await readdir(dataDir)).sort(), [`${id}.json`, `${blockedId}.json`].sort());
  assert.equal(await readFile(file, 'utf8'), saved);
});

test('lists what an earlier run saved, skipping files that are not presentations', async (t) => {
  const dataDir = await temporaryDir(t);
  const first = await startService(t, { dataDir });
  const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Keynote', lines: opening })).body;
  first.child.stdin.end('OV_SHUTDOWN\n');
  await first.exited;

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
