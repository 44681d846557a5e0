// A write that fails says why, in words a presenter can act on, and leaves the journal and the
// saved presentations whole; a data folder that cannot be used at start is named, with the
// reason, on standard error (which the shell keeps in its service log).
import assert from 'node:assert/strict';
import { open, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, mountTmpfs, sendJson, startService, temporaryDir } from './service-process.mjs';

const FAILING_DISK = fileURLToPath(new URL('./fixtures/failing-disk.mjs', import.meta.url));
const FULL = 'Not saved: the disk is full.';
const NOT_WRITABLE = 'Not saved: the data folder cannot be written.';
const session = (origin) => fetch(`${origin}/api/captions`).then((response) => response.json());

// A service whose writes fail while `fail(code)` is in force.
async function serviceWithFailingDisk(t) {
  const dir = await temporaryDir(t);
  const dataDir = path.join(dir, 'data');
  const switchFile = path.join(dir, 'failing-disk');
  const settings = { dataDir, preloads: [FAILING_DISK], extraEnv: { FAILING_DISK_SWITCH: switchFile } };
  const service = await startService(t, settings);
  return {
    ...service,
    dataDir,
    settings,
    fail: (code) => writeFile(switchFile, code),
    heal: () => rm(switchFile, { force: true }),
  };
}

for (const [code, message, status] of [['ENOSPC', FULL, 507], ['EACCES', NOT_WRITABLE, 500], ['EROFS', NOT_WRITABLE, 500]]) {
  test(`${code}: lines, saves and a new session are refused with "${message}", and nothing is lost`, async (t) => {
    const service = await serviceWithFailingDisk(t);
    const { origin } = service;
    await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Before.' });
    const { id } = (await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote', lines: [] })).body;

    await service.fail(code);
    const refusals = [
      await sendJson(origin, 'POST', '/api/captions/lines', { text: 'During.' }),
      await sendJson(origin, 'POST', '/api/presentations', { title: 'New', session: true }),
      await sendJson(origin, 'PUT', `/api/presentations/${id}`, { title: 'Keynote', lines: [] }, { 'If-Match': '"1"' }),
      await sendJson(origin, 'DELETE', '/api/captions'),
    ];
    for (const refusal of refusals) {
      assert.equal(refusal.status, status);
      assert.equal(refusal.body.error, message);
      assert.equal(refusal.body.code, 'storage-failed');
    }
    assert.deepEqual((await session(origin)).lines.map((line) => line.text), ['Before.']);
    assert.match(service.output.stderr, new RegExp(code));

    await service.heal();
    assert.equal((await sendJson(origin, 'POST', '/api/captions/lines', { text: 'After.' })).status, 201);
    service.kill();
    await service.exited;
    const again = await startService(t, service.settings);
    assert.deepEqual((await session(again.origin)).lines.map((line) => line.text), ['Before.', 'After.']);
    assert.equal((await sendJson(again.origin, 'GET', `/api/presentations/${id}`)).body.version, 1);
  });
}

test('a full disk: "Not saved: the disk is full."', async (t) => {
  const disk = await mountTmpfs(t, 'size=512k');
  if (!disk) return t.skip('no permission to mount a tmpfs');
  const dataDir = path.join(disk, 'data');
  const service = await startService(t, { dataDir });
  const { origin } = service;
  await sendJson(origin, 'POST', '/api/captions/lines', { text: 'Before.' });

  // Fill what is left.
  const filler = await open(path.join(disk, 'filler'), 'w');
  try {
    const block = Buffer.alloc(4096, 1);
    for (;;) await filler.write(block);
  } catch (error) {
    assert.equal(error.code, 'ENOSPC');
  } finally {
    await filler.close();
  }
  // The journal's last page may still hold a line or two.
  let line;
  for (let tries = 0; tries < 50; tries += 1) {
    line = await sendJson(origin, 'POST', '/api/captions/lines', { text: `${tries} `.padEnd(500, 'x') });
    if (line.status !== 201) break;
  }
  assert.equal(line.status, 507);
  assert.equal(line.body.error, FULL);
  const kept = (await session(origin)).lines.length;
  const saved = await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote', session: true });
  assert.equal(saved.body.error, FULL);

  await rm(path.join(disk, 'filler'));
  assert.equal((await sendJson(origin, 'POST', '/api/captions/lines', { text: 'After.' })).status, 201);
  service.kill();
  await service.exited;
  const again = await startService(t, { dataDir });
  const restored = (await session(again.origin)).lines.map((entry) => entry.text);
  assert.equal(restored.length, kept + 1);
  assert.deepEqual([restored[0], restored.at(-1)], ['Before.', 'After.']);
});

async function refusedStart(t, dataDir) {
  const service = launch({ dataDir });
  t.after(() => service.kill());
  const { code } = await service.exited;
  assert.equal(code, 1);
  assert.equal(service.output.stdout, '');
  return service.output.stderr;
}

test('a data folder that cannot be made stops the start, naming the folder and the reason', async (t) => {
  const dir = await temporaryDir(t);
  const blocker = path.join(dir, 'a file');
  await writeFile(blocker, 'not a folder');
  for (const dataDir of [blocker, path.join(blocker, 'presentations')]) {
    const stderr = await refusedStart(t, dataDir);
    assert.ok(stderr.includes(`Caption service could not start: the data folder ${dataDir} cannot be used: a file stands where a folder should be`), stderr);
  }
});
