// A save is one step: a service killed at any point of saving the session, the next Save of
// that session from the page (its If-Match the version the page last knew) succeeds without a
// conflict question. Someone else's change still gets one.
import assert from 'node:assert/strict';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { sendJson, startService, temporaryDir } from './service-process.mjs';

const FAILING_STEPS = fileURLToPath(new URL('./fixtures/failing-steps.mjs', import.meta.url));
const ifMatch = (version) => ({ 'If-Match': `"${version}"` });

// Where the kill falls: before the presentation's file is written, or after it is in place
// but before the journal knows.
for (const step of ['twin presentation KILL', 'rename presentation KILL']) {
  test(`killed at "${step}" while saving over: the next Save goes through`, async (t) => {
    const dir = await temporaryDir(t);
    const dataDir = path.join(dir, 'data');
    const switchFile = path.join(dir, 'failing-step');
    const settings = { dataDir, preloads: [FAILING_STEPS], extraEnv: { FAILING_STEP_SWITCH: switchFile } };
    const first = await startService(t, settings);
    await sendJson(first.origin, 'POST', '/api/captions/lines', { text: 'One.' });
    const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Talk', session: true })).body;
    await sendJson(first.origin, 'POST', '/api/captions/lines', { text: 'Two.' });

    await writeFile(switchFile, step);
    // The page's field holds a new title when it saves.
    await sendJson(first.origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk, renamed', session: true }, ifMatch(1)).catch(() => {});
    assert.equal((await first.exited).signal, 'SIGKILL');

    const second = await startService(t, { dataDir });
    const { presentation } = (await sendJson(second.origin, 'GET', '/api/captions')).body;
    assert.equal(presentation.version, 1, 'the journal never heard of the save');
    const saved = await sendJson(second.origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk, renamed', session: true }, ifMatch(presentation.version));
    assert.equal(saved.status, 200, JSON.stringify(saved.body));
    const onDisk = JSON.parse(await readFile(path.join(dataDir, `${id}.json`), 'utf8'));
    assert.deepEqual([onDisk.title, onDisk.lines.map((line) => line.text)], ['Talk, renamed', ['One.', 'Two.']]);
  });
}

test('after a lost save, a title changed by it is not reverted unseen, and another client\'s change is a conflict', async (t) => {
  const dir = await temporaryDir(t);
  const dataDir = path.join(dir, 'data');
  const switchFile = path.join(dir, 'failing-step');
  const first = await startService(t, { dataDir, preloads: [FAILING_STEPS], extraEnv: { FAILING_STEP_SWITCH: switchFile } });
  await sendJson(first.origin, 'POST', '/api/captions/lines', { text: 'One.' });
  const { id } = (await sendJson(first.origin, 'POST', '/api/presentations', { title: 'Talk', session: true })).body;
  await writeFile(switchFile, 'rename presentation KILL');
  await sendJson(first.origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk, renamed', session: true }, ifMatch(1)).catch(() => {});
  await first.exited;

  const second = await startService(t, { dataDir });
  const reverting = await sendJson(second.origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk', session: true }, ifMatch(1));
  assert.equal(reverting.status, 412);
  assert.equal(reverting.body.current.title, 'Talk, renamed');

  // Saved by another client than the session: its change is no save of the session's own.
  const elsewhere = await sendJson(second.origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk, renamed', lines: [] }, ifMatch(2));
  assert.equal(elsewhere.status, 200);
  const stale = await sendJson(second.origin, 'PUT', `/api/presentations/${id}`, { title: 'Talk, renamed', session: true }, ifMatch(1));
  assert.equal(stale.status, 412);
});
