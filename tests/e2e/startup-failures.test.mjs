// Starts that fail before any service runs: no display, an incomplete runtime, and a
// connection file that is no small regular file.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, symlinkSync } from 'node:fs';
import path from 'node:path';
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

// The connection file in the app data directory, made before the program starts.
function connectionFile(install) {
  mkdirSync(install.appDataDir, { recursive: true });
  return path.join(install.appDataDir, 'connection.json');
}

const failures = [
  {
    name: 'a runtime without its web UI fails as incomplete',
    options: { remove: ['dist/index.html'] },
    error: 'Bundled runtime is incomplete',
  },
  {
    // Opening a FIFO for reading would wait for a writer, with the lock held.
    name: 'a connection file that is a FIFO is invalid',
    prepare: (install) => execFileSync('mkfifo', [connectionFile(install)]),
    error: 'Invalid saved connection',
  },
  {
    // Read to its end, /dev/zero would grow the program's memory without bound.
    name: 'a connection file that links to /dev/zero is invalid',
    prepare: (install) => symlinkSync('/dev/zero', connectionFile(install)),
    error: 'Invalid saved connection',
  },
];

for (const { name, options, prepare, error } of failures) {
  test(`${name}, with the lock released and nothing launched`, async (t) => {
    const install = await installFixture(t, options);
    prepare?.(install);
    const run = install.launch(session);
    const dialog = await run.dialog(session);
    assert.equal(dialog.title, DIALOG_TITLE);
    assert.equal(await run.failureLine(), `Corvel preview startup failed: ${error}\n`);
    assert.equal(install.instanceLockIsFree(), true);
    assert.deepEqual((await run.windows(session)).map((window) => window.id), [dialog.id]);

    await pressReturn(session, dialog.id);
    assert.deepEqual(await run.exited(), { code: 1, signal: null });
    assert.equal(install.instanceLockIsFree(), true);
    assert.deepEqual(run.services(), []);
  });
}
