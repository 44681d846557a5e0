// Starts that fail before any service runs: no display, and an incomplete runtime.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { DIALOG_TITLE, installFixture } from './harness/program.mjs';
import { pressReturn } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

test('without a display the program ends with status 1 and exactly one line', async (t) => {
  const install = await installFixture(t);
  const { DISPLAY, ...env } = install.environment(session);
  const run = install.launch(session, { env });
  assert.deepEqual(await run.exited(), { code: 1, signal: null });
  assert.equal(run.stderr, 'Corvel preview could not start: cannot open display\n');
  assert.deepEqual(run.services(), []);
});

test('a runtime without its web UI fails as incomplete, with the lock released and nothing launched', async (t) => {
  const install = await installFixture(t, { remove: ['dist/index.html'] });
  const run = install.launch(session);
  const dialog = await run.dialog(session);
  assert.equal(dialog.title, DIALOG_TITLE);
  assert.equal(await run.failureLine(), 'Corvel preview startup failed: Bundled runtime is incomplete\n');
  assert.equal(install.instanceLockIsFree(), true);
  assert.deepEqual((await run.windows(session)).map((window) => window.id), [dialog.id]);

  await pressReturn(session, dialog.id);
  assert.deepEqual(await run.exited(), { code: 1, signal: null });
  assert.deepEqual(run.services(), []);
});
