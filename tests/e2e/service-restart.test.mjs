// A service that ends while the program runs is started again on the same port, the windows
// stay and their pages carry on; one that cannot be brought back ends the program with a
// dialog and status 1.
import assert from 'node:assert/strict';
import { readFileSync, statSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';
import { Pages } from './harness/pages.mjs';
import { isRunning } from './harness/processes.mjs';
import { DIALOG_TITLE, startShell } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { pressReturn } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

function connectionFile(install) {
  const file = path.join(install.appDataDir, 'connection.json');
  return { bytes: readFileSync(file, 'latin1'), modified: statSync(file).mtimeMs };
}

test('a killed service is started again as it was, on the same port, and the page carries on', async (t) => {
  const { install, run, service, start, mainWindow } = await startShell(t, session);
  const savedConnection = connectionFile(install);

  process.kill(service.pid, 'SIGKILL');
  const restarted = await waitFor('a second service', () => run.services()[1]);

  assert.equal(restarted.port, service.port);
  assert.equal(restarted.stagePort, String(service.port));
  const { STAGE_PORT: firstPort, STAGE_ACCESS_TOKEN: firstToken, ...firstEnvironment } = service.environment;
  const { STAGE_PORT: secondPort, STAGE_ACCESS_TOKEN: secondToken, ...secondEnvironment } = restarted.environment;
  assert.equal(firstPort, '0');
  assert.equal(secondPort, String(service.port));
  assert.deepEqual(secondEnvironment, firstEnvironment);
  assert.match(firstToken, /^[0-9a-f]{64}$/);
  assert.match(secondToken, /^[0-9a-f]{64}$/);
  assert.notEqual(secondToken, firstToken, 'a restart gets a new token');
  assert.deepEqual([restarted.argv0, restarted.execArgv, restarted.script, restarted.cwd],
    [service.argv0, service.execArgv, service.script, service.cwd]);
  await waitFor('the restart line', () => run.stderr.includes('\n'));
  assert.equal(run.stderr, 'Corvel preview: caption service ended (signal KILL); restarting\n');

  // The page that was shown before talks to the new service.
  const pages = new Pages(install, restarted);
  assert.equal(await pages.evaluate(start, 'return location.href;'), `http://127.0.0.1:${service.port}/`);
  assert.deepEqual((await run.windows(session)).map((window) => window.id), [mainWindow.id]);
  assert.deepEqual(connectionFile(install), savedConnection);
  assert.deepEqual(pages.helloes('start'), [], 'a page that reconnects by itself is not reloaded');

  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.equal(install.inputOf(restarted), 'OV_SHUTDOWN\n');
  assert.equal(isRunning(restarted.pid), false);
});

test('a page that failed to load while the service was away is loaded again once it is back', async (t) => {
  const address = '/probe.html?tag=later';
  const { install, run, service, pages, start } = await startShell(t, session, {
    wishes: { restartWhenReleased: true, endOnRequestFor: address },
  });
  // The service ends on the page's request, unanswered, as if a presenter had clicked just
  // as it crashed; its restart is held until then, so the load has surely failed.
  await pages.followLink(start, address);
  await waitFor('the service to end on the request', () => install.record('ended-on.jsonl')[0]);
  await waitFor('the restarted service to wait', () => install.waitingRestarts()[0]);
  await install.releaseRestart();

  const restarted = await waitFor('a second service', () => run.services()[1]);
  const later = await new Pages(install, restarted).hello('later');
  assert.equal(later.href, `http://127.0.0.1:${service.port}${address}`);
});

test('a service that keeps ending is given up: the dialog, status 1, no service left, the lock free', async (t) => {
  const { install, run, service } = await startShell(t, session, { wishes: { dieWhenRestarted: true } });

  process.kill(service.pid, 'SIGKILL');
  const dialog = await run.dialog(session);

  assert.equal(dialog.title, DIALOG_TITLE);
  assert.equal(run.stderr, [
    'Corvel preview: caption service ended (signal KILL); restarting',
    'Corvel preview: caption service could not be restarted: Local caption service did not start',
    '',
  ].join('\n'));
  assert.equal(run.services().length, 4, 'the first service and three restarts');
  assert.ok(run.services().every((each) => !isRunning(each.pid)));

  await pressReturn(session, dialog.id);
  assert.deepEqual(await run.exited(), { code: 1, signal: null });
  assert.equal(install.instanceLockIsFree(), true);
});

test('a quit while the restarted service is starting stops it and exits 0', async (t) => {
  const { install, run, service } = await startShell(t, session, { wishes: { restartWhenReleased: true } });
  process.kill(service.pid, 'SIGKILL');
  const restarted = await waitFor('the restarted service to wait', () => install.waitingRestarts()[0]);

  run.signal('SIGTERM');

  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.equal(install.inputOf(restarted), 'OV_SHUTDOWN\n');
  assert.equal(isRunning(restarted.pid), false);
  assert.deepEqual(await run.windows(session), []);
});

test('a restart that finds its port taken is tried again, and succeeds once the port is free', async (t) => {
  const { install, run, service, mainWindow } = await startShell(t, session, { wishes: { restartWhenReleased: true } });
  process.kill(service.pid, 'SIGKILL');
  // Taken while the restarted service waits before listening.
  await waitFor('the restarted service to wait', () => install.waitingRestarts()[0]);
  const squatter = await new Promise((resolve, reject) => {
    // Connections the page makes meanwhile are dropped, so that closing is not held up.
    const server = net.createServer((socket) => socket.destroy());
    server.once('error', reject);
    server.listen(service.port, '127.0.0.1', () => resolve(server));
  });
  await install.releaseRestart();
  const elsewhere = await waitFor('a restarted service on another port', () => run.services()[1]);
  assert.notEqual(elsewhere.port, service.port);
  await new Promise((resolve) => squatter.close(resolve));

  const back = await waitFor('a service on the port again', () =>
    run.services().find((each) => each.port === service.port && each.pid !== service.pid));
  const answer = await fetch(`http://127.0.0.1:${service.port}/`);
  assert.equal(answer.status, 200);
  assert.equal(isRunning(elsewhere.pid), false, 'the one on another port was stopped');
  assert.equal(run.stderr, 'Corvel preview: caption service ended (signal KILL); restarting\n');
  assert.deepEqual((await run.windows(session)).map((window) => window.id), [mainWindow.id]);

  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.equal(isRunning(back.pid), false);
});
