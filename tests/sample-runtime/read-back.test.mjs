// What the service reads back from disk is held to the rules of what a page sends: a damaged
// or foreign journal or presentation file gives a session that exports, shows and saves like
// any other, with what failed left out and counted on standard error, and no line dropped for
// the session's size.
import assert from 'node:assert/strict';
import { mkdir, readdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { timeLabel } from '../../sample-runtime/dist/js/time-label.js';
import { presentationFiles, rawRequest, recent, sendJson, startService, temporaryDir } from './service-process.mjs';
import { readSubRip, readWebVtt } from './subtitle-syntax.mjs';

const ID = '0b7e4c1e-8a51-4a4e-9a38-5f7b8e1c2d3a';
const journalOf = (records) => records.map((record) => (typeof record === 'string' ? record : JSON.stringify(record))).join('\n') + '\n';
const texts = (lines) => lines.map((line) => line.text);

async function exportsAreSound(origin, count) {
  // Text rows of lines begin with their time; a new day's date stands on a row of its own.
  const textLines = (body) => body.split('\n').filter((row) => row.startsWith('['));
  for (const [format, read] of [['txt', textLines], ['srt', readSubRip], ['vtt', readWebVtt]]) {
    const { status, body } = await rawRequest(origin, { path: `/api/captions/export?format=${format}` });
    assert.equal(status, 200, format);
    assert.doesNotMatch(body, /NaN|undefined|Invalid/, format);
    assert.equal(read(body).length, count, format);
  }
}

test('a journal\'s records are held to the rules of a line sent now, and the rest counted', async (t) => {
  const dataDir = await temporaryDir(t);
  const at = recent(60);
  await writeFile(
    path.join(dataDir, 'session.journal'),
    journalOf([
      { type: 'session', startedAt: at, presentation: null },
      { type: 'line', text: 'Kept.', at },
      { type: 'line', text: 'No real time.', at: 'yesterday-ish' },
      { type: 'line', text: 'No such day.', at: '2026-02-30T18:00:00Z' },
      { type: 'line', text: 'Last week is still a line.', at: '2020-03-01T18:00:00.000Z' },
      { type: 'line', text: '\u001b[31mRed\u0007 \u202eflipped', at },
      { type: 'line', text: 'x'.repeat(501), at },
      { type: 'line', text: 'y'.repeat(1_000_000), at },
      { type: 'line', text: 5, at },
      { type: 'saved', presentation: { id: '../../etc/passwd', title: 'Keynote', version: 1, savedLineCount: 1 } },
      { type: 'saved', presentation: { id: ID, title: 'Keynote', version: 0, savedLineCount: 1 } },
      { type: 'line', text: 'Also kept.', at },
    ]),
  );
  const service = await startService(t, { dataDir });
  const session = (await sendJson(service.origin, 'GET', '/api/captions')).body;
  assert.deepEqual(texts(session.lines), ['Kept.', 'Last week is still a line.', 'Red flipped', 'Also kept.']);
  assert.equal(session.presentation, null);
  assert.match(service.output.stderr, /skipped 7 damaged record\(s\)/);
  await exportsAreSound(service.origin, 4);

  // The session saves back as it shows.
  assert.equal((await sendJson(service.origin, 'POST', '/api/presentations', { title: 'Again', session: true })).status, 201);
});

test('a journal beyond a session\'s limit keeps its oldest lines as presentations, dropping none', async (t) => {
  const dataDir = await temporaryDir(t);
  const at = recent(60);
  const count = 25_001;
  const lines = Array.from({ length: count }, (_, index) => ({ type: 'line', text: `Line ${index}`, at }));
  await writeFile(path.join(dataDir, 'session.journal'), journalOf([{ type: 'session', startedAt: at, presentation: null }, ...lines]));
  const first = await startService(t, { dataDir });

  // The session is the newest 10,000 once the rest waits in two presentations.
  const deadline = Date.now() + 20_000;
  let session = null;
  while (!(session?.lines.length <= 10_000) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    session = (await sendJson(first.origin, 'GET', '/api/captions')).body;
  }
  const list = (await sendJson(first.origin, 'GET', '/api/presentations')).body;
  assert.deepEqual([session.lines.length, session.lines[0].text, session.lines.at(-1).text], [10_000, 'Line 15001', 'Line 25000']);
  const kept = await Promise.all(list.map(async ({ id }) => (await sendJson(first.origin, 'GET', `/api/presentations/${id}`)).body.lines));
  const all = [...kept.flat(), ...session.lines].map((line) => Number(line.text.slice(5))).sort((a, b) => a - b);
  assert.deepEqual(all, Array.from({ length: count }, (_, index) => index));
  await first.stop();

  // Done once: the next start finds a session within the limit.
  const second = await startService(t, { dataDir });
  assert.equal((await sendJson(second.origin, 'GET', '/api/captions')).body.lines.length, 10_000);
  assert.equal(presentationFiles(await readdir(dataDir)).length, 2);
});

test('a saved presentation is read back by the same rules, and a file that breaks them is left out', async (t) => {
  const dataDir = await temporaryDir(t);
  const at = recent(60);
  const presentation = (id, fields) => ({ id, title: 'Keynote', createdAt: at, updatedAt: at, version: 2, lines: [{ text: 'Fine.', at }], ...fields });
  const files = {
    [ID]: presentation(ID, { title: '\u001b]0;owned\u0007Keynote\u202e', lines: [{ text: 'Fine.', at }, { text: 'Bad time.', at: 'soon' }, { text: '\u0000', at }] }),
    '11111111-1111-4111-8111-111111111111': presentation('11111111-1111-4111-8111-111111111111', { updatedAt: 'yesterday-ish' }),
    '22222222-2222-4222-8222-222222222222': presentation('22222222-2222-4222-8222-222222222222', { title: '\u0007' }),
    '33333333-3333-4333-8333-333333333333': presentation('33333333-3333-4333-8333-333333333333', { lines: Array.from({ length: 10_001 }, () => ({ text: 'Many.', at })) }),
    '44444444-4444-4444-8444-444444444444': presentation('44444444-4444-4444-8444-444444444444', { version: 1e16 }),
  };
  await mkdir(dataDir, { recursive: true });
  for (const [id, value] of Object.entries(files)) await writeFile(path.join(dataDir, `${id}.json`), JSON.stringify(value));
  const service = await startService(t, { dataDir });

  const list = (await sendJson(service.origin, 'GET', '/api/presentations')).body;
  assert.deepEqual(list.map((summary) => [summary.id, summary.title, summary.lineCount]), [[ID, 'Keynote', 1]]);
  const read = (await sendJson(service.origin, 'GET', `/api/presentations/${ID}`)).body;
  assert.deepEqual(texts(read.lines), ['Fine.']);
  assert.match(service.output.stderr, /left out 2 damaged line/);
  for (const id of Object.keys(files).slice(1)) {
    assert.equal((await sendJson(service.origin, 'GET', `/api/presentations/${id}`)).status, 404, id);
    assert.equal(JSON.parse(await readFile(path.join(dataDir, `${id}.json`), 'utf8')).id, id, 'left alone on disk');
  }

  // Opened, it is a session like any other.
  assert.equal((await sendJson(service.origin, 'PUT', '/api/captions', { presentation: ID })).status, 200);
  await exportsAreSound(service.origin, 1);
  const saved = await sendJson(service.origin, 'PUT', `/api/presentations/${ID}`, { title: read.title, session: true }, { 'If-Match': '"2"' });
  assert.equal(saved.status, 200);
});

test('the page shows a time it cannot read as none, without throwing', () => {
  const format = new Intl.DateTimeFormat('en-GB', { hour: '2-digit', minute: '2-digit', timeZone: 'UTC' });
  const cases = [
    ['2026-03-01T18:05:00.000Z', '18:05'],
    ['yesterday-ish', ''],
    ['', ''],
    [undefined, ''],
    [null, ''],
    [12, ''],
    [{}, ''],
  ];
  for (const [value, expected] of cases) assert.equal(timeLabel(format, value), expected, String(value));
});
