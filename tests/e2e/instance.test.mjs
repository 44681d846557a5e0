// One copy per user: a second copy is turned away while the first runs, and the instance
// lock dies with the program, whatever becomes of its service.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { isRunning, killQuietly } from './harness/processes.mjs';
import { startShell } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { pressReturn } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();
const FAILED = 'Corvel preview startup failed: ';

// The failing run's dialog is up: what it wrote, then its end once the dialog is dismissed.
async function dismissFailure(run, dialog) {
  const stderr = await run.failureLine();
  await pressReturn(session, dialog.id);
  return { stderr, exit: await run.exited() };
}

test('a second copy is turned away without launching a service, and the first runs on', async (t) => {
  const first = await startShell(t, session);
  const second = first.install.launch(session);
  const dialog = await second.dialog(session);
  assert.deepEqual((await second.windows(session)).map((window) => window.id), [dialog.id], 'nothing but the dialog');
  assert.deepEqual(second.services(), []);

  assert.deepEqual(await dismissFailure(second, dialog), {
    stderr: `${FAILED}Another Corvel preview instance is already running\n`,
    exit: { code: 1, signal: null },
  });
  assert.deepEqual(second.services(), []);
  assert.equal(first.run.hasExited(), false);
  assert.ok(isRunning(first.service.pid));
  assert.equal(first.install.inputOf(first.service), '');
  assert.equal(await first.pages.evaluate(first.start, 'return location.href;'), first.start.href);
});

test('a killed shell frees the lock; while its orphaned service holds the port, the next start fails as occupied', async (t) => {
  const first = await startShell(t, session, { wishes: { keepRunningWithoutInput: true } });
  const { install } = first;
  const connectionFile = path.join(install.appDataDir, 'connection.json');
  const saved = readFileSync(connectionFile, 'utf8');
  assert.equal(saved, `{"port":${first.service.port}}`);

  first.run.signal('SIGKILL');
  assert.equal((await first.run.exited()).signal, 'SIGKILL');
  assert.ok(isRunning(first.service.pid), 'the service outlives its shell');
  assert.equal(install.instanceLockIsFree(), true, 'the service does not hold the lock');

  // The next copy gets past the lock and launches its service on the saved port, which
  // the orphan still holds: that service announces another port, and the start fails.
  const second = install.launch(session);
  const dialog = await second.dialog(session);
  const [secondService] = second.services();
  assert.equal(secondService.stagePort, String(first.service.port));
  assert.notEqual(secondService.port, first.service.port);
  assert.equal(isRunning(secondService.pid), false, 'its service is gone before the dialog shows');
  assert.equal(install.inputOf(secondService), 'OV_SHUTDOWN\n');
  assert.equal(install.instanceLockIsFree(), true, 'the lock is released before the dialog shows');
  assert.deepEqual(await dismissFailure(second, dialog), {
    stderr: `${FAILED}Saved caption port is occupied. Close the other Corvel preview instance and try again.\n`,
    exit: { code: 1, signal: null },
  });
  assert.equal(readFileSync(connectionFile, 'utf8'), saved, 'the saved port stays');
  assert.equal(install.inputOf(first.service), '', 'the orphan was told nothing');

  killQuietly(first.service.pid);
  await waitFor('the orphaned service to end', () => !isRunning(first.service.pid));
  const third = await install.launch(session).started(session);
  assert.equal(third.service.port, first.service.port);
});
