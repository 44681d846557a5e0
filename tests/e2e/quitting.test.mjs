// Quitting: closing the main window, a page closing it, or a quit signal from the system all
// end the program with status 0, after the service was told "OV_SHUTDOWN" exactly once.
import assert from 'node:assert/strict';
import { readdirSync, readlinkSync } from 'node:fs';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { hasEnteredMain, isRunning } from './harness/processes.mjs';
import { installFixture, startShell } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { requestClose } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

async function assertOrderlyQuit({ install, run, service }) {
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.equal(install.inputOf(service), 'OV_SHUTDOWN\n');
  assert.equal(isRunning(service.pid), false, 'the service has ended');
  assert.equal(run.stderr, '');
}

test('closing the main window with audience windows open quits the whole program', async (t) => {
  const shell = await startShell(t, session);
  const { pages, run, start, mainWindow } = shell;
  for (const tag of ['first', 'second']) {
    await pages.evaluate(start, `window.open('/probe.html?tag=${tag}');`);
  }
  await run.window(session, 'audience-2');
  await requestClose(session, mainWindow.id);
  await assertOrderlyQuit(shell);
});

test('a page that closes the main window quits the program', async (t) => {
  const shell = await startShell(t, session);
  await shell.pages.send(shell.start, 'window.close();');
  await assertOrderlyQuit(shell);
});

for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  test(`${signal} quits the program as closing the main window does`, async (t) => {
    const shell = await startShell(t, session);
    shell.run.signal(signal);
    await assertOrderlyQuit(shell);
  });
}

test('a quit signal while the service has not announced itself stops it at once, with no dialog', async (t) => {
  const install = await installFixture(t, { wishes: { silent: true } });
  const run = install.launch(session);
  const service = await run.service();
  const signalled = Date.now();
  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  // Well before the 15 s the announcement may take.
  assert.ok(Date.now() - signalled < 10_000, 'the wait ended when the signal came');
  assert.equal(install.inputOf(service), 'OV_SHUTDOWN\n');
  assert.equal(isRunning(service.pid), false);
  assert.equal(run.stderr, '');
  assert.equal(install.instanceLockIsFree(), true);
});

// The processes working in the folder, such as a service started from it.
function processesWorkingIn(folder) {
  return readdirSync('/proc').filter((pid) => /^\d+$/.test(pid) && isRunning(pid)).filter((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/cwd`).startsWith(folder);
    } catch {
      return false; // gone meanwhile
    }
  });
}

// The signal lands wherever the start happens to be: the display being opened, the service
// being launched, its port awaited, the first window made. A signal before main cannot be
// handled, and on a busy machine the dynamic loader and the libraries' initialisers may take
// longer than the shortest delay: the signal then waits for main's first instruction.
for (const delay of [50, 100, 150, 250]) {
  test(`SIGTERM ${delay} ms after launch ends the start in order with status 0`, async (t) => {
    const install = await installFixture(t);
    const run = install.launch(session);
    await sleep(delay);
    await waitFor('the program to reach its main function', () => hasEnteredMain(run.pid), { interval: 1 });
    run.signal('SIGTERM');
    assert.deepEqual(await run.exited(), { code: 0, signal: null });
    assert.deepEqual(processesWorkingIn(install.runtimeDir), [], 'no service is left running');
    for (const service of run.services()) assert.equal(install.inputOf(service), 'OV_SHUTDOWN\n');
    assert.equal(run.stderr, '');
    assert.equal(install.instanceLockIsFree(), true);
  });
}

test('a quit signal while the failure dialog is shown closes it and the status stays 1', async (t) => {
  const install = await installFixture(t, { remove: ['dist/index.html'] });
  const run = install.launch(session);
  await run.dialog(session);
  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 1, signal: null });
  assert.equal(run.stderr, 'Corvel preview startup failed: Bundled runtime is incomplete\n');
});

test('every window leaves the screen at once while a slow service is being stopped', async (t) => {
  const shell = await startShell(t, session, { wishes: { ignoreShutdown: true } });
  const { pages, run, service, start, mainWindow } = shell;
  await pages.evaluate(start, `window.open('/probe.html?tag=audience');`);
  await run.window(session, 'audience-1');
  await requestClose(session, mainWindow.id);
  await waitFor('no window of the program on screen', async () => (await run.windows(session)).length === 0);
  assert.equal(isRunning(service.pid), true, 'the service is still in its grace period');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.equal(isRunning(service.pid), false);
});
