// The program where the build put it, on the sample caption service it ships with: it must
// find its runtime beside its real location and stop the service at quit.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { installBuilt, SAMPLE_RUNTIME } from './harness/program.mjs';
import { fetchAsPresenter, servicePid } from './harness/service-token.mjs';
import { waitFor } from './harness/wait.mjs';
import { requestClose } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

test('the program as built runs its bundled sample service and stops it at quit', async (t) => {
  const install = await installBuilt(t);
  const run = install.launch(session);
  const main = await run.window(session, 'main');
  // Saved before the main window opens.
  const { port } = JSON.parse(readFileSync(path.join(install.appDataDir, 'connection.json'), 'utf8'));
  const page = await fetchAsPresenter(run.pid, `http://127.0.0.1:${port}/`);
  assert.equal(await page.text(), readFileSync(path.join(SAMPLE_RUNTIME, 'dist', 'index.html'), 'utf8'));

  await requestClose(session, main.id);
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  await assert.rejects(fetch(`http://127.0.0.1:${port}/`), 'the service has ended with the program');
});

const sessionAt = (programPid, port) =>
  fetchAsPresenter(programPid, `http://127.0.0.1:${port}/api/captions`).then((response) => response.json());

test('the live session survives a killed service and a quit followed by a new start', async (t) => {
  const install = await installBuilt(t);
  const connectionOf = () => JSON.parse(readFileSync(path.join(install.appDataDir, 'connection.json'), 'utf8')).port;

  const first = install.launch(session);
  const main = await first.window(session, 'main');
  const port = connectionOf();
  const lines = [];
  for (const text of ['Good evening.', 'Welcome to the keynote.', 'Let us begin.']) {
    const answer = await fetchAsPresenter(first.pid, `http://127.0.0.1:${port}/api/captions/lines`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ text }),
    });
    assert.equal(answer.status, 201);
    lines.push(await answer.json());
  }

  // Killed, the service is started again on the same port with the same session.
  const killed = await waitFor('the sample service', () => servicePid(first.pid));
  process.kill(killed, 'SIGKILL');
  const restarted = await waitFor('the restarted service', async () => {
    const pid = servicePid(first.pid);
    if (!pid || pid === killed) return undefined;
    return sessionAt(first.pid, port).catch(() => undefined);
  });
  assert.deepEqual(restarted.lines, lines);

  await requestClose(session, main.id);
  assert.deepEqual(await first.exited(), { code: 0, signal: null });

  const second = install.launch(session);
  await second.window(session, 'main');
  assert.deepEqual((await sessionAt(second.pid, connectionOf())).lines, lines);
});
