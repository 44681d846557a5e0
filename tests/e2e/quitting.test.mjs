// Quitting: closing the main window, a page closing it, or a quit signal from the system all
// end the program with status 0, after the service was told "OV_SHUTDOWN" exactly once.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { isRunning } from './harness/processes.mjs';
import { startShell } from './harness/program.mjs';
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
