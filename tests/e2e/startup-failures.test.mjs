// Starts that fail before any service runs: no display, an incomplete runtime, and a
// connection file that is no small regular file; and a failure told by a program whose
// launcher closed its standard output and error.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, readlinkSync, symlinkSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { exitOf, killQuietly, spawnTied } from './harness/processes.mjs';
import { DIALOG_TITLE, installFixture } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { pressReturn, windowsOf } from './harness/x-windows.mjs';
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

// Closed standard streams would be taken by the next descriptors the program opens (GLib's
// eventfds), and its failure line written into one of them.
test('started with descriptors 1 and 2 closed, the failure line goes to /dev/null', async (t) => {
  const install = await installFixture(t, { remove: ['dist/index.html'] });
  const child = spawnTied('sh', ['-c', 'exec "$0" >&- 2>&-', install.program], {
    cwd: install.root,
    env: install.environment(session),
    detached: true,
    stdio: ['ignore', 'ignore', 'ignore'],
  });
  const exited = exitOf(child);
  t.after(() => killQuietly(-child.pid));
  // The line is written before the dialog shows.
  const dialog = await waitFor('the setup-failure dialog', async () =>
    (await windowsOf(session, child.pid)).find((window) => window.title === DIALOG_TITLE));

  for (const fd of [1, 2]) assert.equal(readlinkSync(`/proc/${child.pid}/fd/${fd}`), '/dev/null', `descriptor ${fd}`);

  await pressReturn(session, dialog.id);
  assert.deepEqual(await exited, { code: 1, signal: null });
});
