// Bad luck at start (a journal that is a folder or far too large, a full disk) does not stop
// the service: it serves the page, the saved presentations and exports, tells every page why
// nothing can be saved, refuses changes with the usual "Not saved: …" messages, and takes them
// again as soon as the cause is gone, checked at each attempt.
import assert from 'node:assert/strict';
import { mkdir, open, readdir, rename, rm, rmdir, truncate } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { mountTmpfs, rawRequest, recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const NOT_WRITABLE = 'Not saved: the data folder cannot be written.';

// Fills the file system `dir` is on; resolves to a function that frees it again.
async function fillDisk(dir) {
  const filler = path.join(dir, 'filler');
  const handle = await open(filler, 'w');
  try {
    const block = Buffer.alloc(4096, 1);
    for (;;) await handle.write(block);
  } catch (error) {
    assert.equal(error.code, 'ENOSPC');
  } finally {
    await handle.close();
  }
  return () => rm(filler);
}

const causes = [
  {
    name: 'a journal that is a folder',
    refusal: NOT_WRITABLE,
    damage: (journal) => mkdir(journal),
    repair: (journal) => rmdir(journal),
  },
  {
    name: 'a journal far larger than any session',
    refusal: 'Not saved: the data folder could not be written (EFBIG).',
    // Sparse: it takes no room on the disk.
    damage: (journal) => open(journal, 'w').then((handle) => handle.close()).then(() => truncate(journal, 3 * 1024 ** 3)),
    repair: (journal) => rename(journal, `${journal}.kept`),
  },
  {
    name: 'a full disk',
    refusal: 'Not saved: the disk is full.',
    disk: 'size=1m',
    damage: (journal) => fillDisk(path.dirname(journal)),
    repair: (journal, free) => free(),
  },
];

for (const { name, refusal, disk, damage, repair } of causes) {
  test(`${name}: the service starts read-only and saves again once the cause is gone`, async (t) => {
    const root = disk ? await mountTmpfs(t, disk) : await temporaryDir(t);
    if (!root) return t.skip('no permission to mount a tmpfs');
    const dataDir = path.join(root, 'data');
    const journal = path.join(dataDir, 'session.journal');
    const first = await startService(t, { dataDir });
    const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Keynote', lines: [{ text: 'Kept.', at: recent(60) }] })).body;
    await first.stop();
    // A write of the index cut short by the stop leaves a twin the next start removes, which
    // would free room on a disk filled now.
    for (const name of await readdir(dataDir)) if (name.endsWith('.tmp')) await rm(path.join(dataDir, name));
    if (!disk) await rm(journal);
    const undo = await damage(journal);

    const service = await startService(t, { dataDir });
    const { origin } = service;
    assert.equal((await rawRequest(origin, { path: '/' })).status, 200);
    assert.deepEqual((await sendJson(origin, 'GET', '/api/presentations')).body.map((summary) => summary.id), [id]);
    assert.equal((await sendJson(origin, 'GET', `/api/presentations/${id}`)).status, 200);
    assert.equal((await rawRequest(origin, { path: '/api/captions/export?format=srt' })).status, 200);
    assert.equal((await sendJson(origin, 'GET', '/api/captions')).body.problem, refusal);
    assert.match(service.output.stderr, /Nothing can be saved until that changes/);

    // A disk with a page left may take a line or two before it refuses.
    let line;
    for (let tries = 0; tries < 50; tries += 1) {
      line = await sendJson(origin, 'POST', '/api/captions/lines', { text: `${tries} `.padEnd(500, 'x') });
      if (line.status !== 201) break;
    }
    assert.equal(line.body.error, refusal);
    assert.equal((await sendJson(origin, 'POST', '/api/presentations', { title: 'Session', session: true })).body.error, refusal);
    assert.equal((await sendJson(origin, 'GET', '/api/captions')).body.problem, refusal);

    await repair(journal, undo);
    assert.equal((await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Saved again.' })).status, 201);
    const session = (await sendJson(origin, 'GET', '/api/captions')).body;
    assert.equal(session.problem, null);
    assert.equal(session.lines.at(-1).text, 'Saved again.');
  });
}
