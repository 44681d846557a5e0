// A link, a FIFO or a folder where the service keeps one of its files is damage: named on
// standard error, never read or written through, and left as it is, like whatever it points at.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { lstat, mkdir, readFile, readlink, rm, symlink, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { recent, sendJson, startService, stderrMatches, temporaryDir } from './service-process.mjs';

const NOT_WRITABLE = 'the data folder cannot be written.';
const PRECIOUS = 'the presenter\'s own file\n';

// A data folder beside a file of the user's that a planted link could point at.
async function dataFolderAndVictim(t) {
  const dir = await temporaryDir(t);
  const dataDir = path.join(dir, 'data');
  const victim = path.join(dir, 'victim');
  await mkdir(dataDir);
  await writeFile(victim, PRECIOUS, { mode: 0o600 });
  return { dataDir, victim };
}

async function assertLeftAlone(link, victim) {
  assert.equal(await readlink(link), victim);
  assert.equal(await readFile(victim, 'utf8'), PRECIOUS);
}

const plantings = [
  { name: 'a symbolic link', plant: (file, victim) => symlink(victim, file), kind: /a symbolic link/ },
  { name: 'a FIFO', plant: async (file) => assert.equal(spawnSync('mkfifo', [file]).status, 0), kind: /a FIFO/ },
  { name: 'a folder', plant: (file) => mkdir(file), kind: /a folder/ },
];

for (const { name, plant, kind } of plantings) {
  test(`a journal that is ${name}: the service starts and refuses changes, writing nothing through it`, async (t) => {
    const { dataDir, victim } = await dataFolderAndVictim(t);
    const journal = path.join(dataDir, 'session.journal');
    await plant(journal, victim);
    const service = await startService(t, { dataDir });
    assert.match(service.output.stderr, new RegExp(`${journal.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')} is ${kind.source}`));

    const changes = [
      ['POST', '/api/captions/lines', { text: 'Through the link?' }, 'Not saved'],
      ['DELETE', '/api/captions', undefined, 'No new session'],
    ];
    for (const [method, target, body, what] of changes) {
      const refused = await sendJson(service.origin, method, target, body);
      assert.equal(refused.status, 500, `${method} ${target}`);
      assert.equal(refused.body.error, `${what}: ${NOT_WRITABLE}`);
    }
    assert.deepEqual((await sendJson(service.origin, 'GET', '/api/captions')).body.lines, []);
    if (name === 'a symbolic link') await assertLeftAlone(journal, victim);
    else assert.ok((await lstat(journal)).isFIFO() || (await lstat(journal)).isDirectory());
  });
}

test('an index.json that is a link is neither read nor written through', async (t) => {
  const { dataDir, victim } = await dataFolderAndVictim(t);
  const index = path.join(dataDir, 'index.json');
  await symlink(victim, index);
  const service = await startService(t, { dataDir });
  const saved = await sendJson(service.origin, 'POST', '/api/presentations', { title: 'Keynote', lines: [{ text: 'Hello.', at: recent(5) }] });
  assert.equal(saved.status, 201);
  await stderrMatches(service, /Could not write the presentation index: .*index\.json is a symbolic link/);
  await assertLeftAlone(index, victim);
  assert.deepEqual((await sendJson(service.origin, 'GET', '/api/presentations')).body.map((summary) => summary.id), [saved.body.id]);
});

test('a presentation file that became a link is not opened, saved over or listed', async (t) => {
  const { dataDir, victim } = await dataFolderAndVictim(t);
  const first = await startService(t, { dataDir });
  const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Keynote', lines: [] })).body;
  const file = path.join(dataDir, `${id}.json`);
  // What the link points at reads as the presentation itself, so following it would be unseen.
  const copy = await readFile(file, 'utf8');
  await writeFile(victim, copy);
  await rm(file);
  await symlink(victim, file);

  const over = await sendJson(first.origin, 'PUT', `/api/presentations/${id}`, { title: 'Through the link?', lines: [] }, { 'If-Match': '"1"' });
  assert.equal(over.status, 404);
  assert.equal((await sendJson(first.origin, 'GET', `/api/presentations/${id}`)).status, 404);
  assert.deepEqual((await sendJson(first.origin, 'GET', '/api/presentations')).body, []);
  assert.equal(await readlink(file), victim);
  assert.equal(await readFile(victim, 'utf8'), copy);
  await first.stop();

  const second = await startService(t, { dataDir });
  assert.deepEqual((await sendJson(second.origin, 'GET', '/api/presentations')).body, []);
  await stderrMatches(second, new RegExp(`${id}\\.json is a symbolic link`));
  assert.equal(await readFile(victim, 'utf8'), copy);
});
