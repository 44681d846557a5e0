// Only the program's own windows reach the caption service: they carry the token of the
// service's current start as a cookie no page can read, and while the service is restarted
// nothing they send leaves until the new service is known to hold the port.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { OtherUsersProgram } from './harness/other-user.mjs';
import { Pages } from './harness/pages.mjs';
import { isRunning } from './harness/processes.mjs';
import { installBuilt, startShell } from './harness/program.mjs';
import { fetchAsPresenter } from './harness/service-token.mjs';
import { waitFor } from './harness/wait.mjs';
import { requestClose, typeInto } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();
const PORT_TAKER = new URL('./fixtures/port-taker.mjs', import.meta.url).pathname;
const OTHER_USER_REQUESTS = new URL('./fixtures/other-user-requests.mjs', import.meta.url).pathname;

function cookieOf(install, url) {
  return waitFor(`a request for ${url}`, () => install.requests().find((request) => request.url === url))
    .then((request) => request.cookie);
}

async function filesHolding(folder, secret) {
  const found = [];
  for (const entry of await readdir(folder, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const file = path.join(entry.parentPath ?? entry.path, entry.name);
    if ((await readFile(file)).includes(secret)) found.push(file);
  }
  return found;
}

test('every window sends the token of the current start as a cookie no page can read, and no file keeps it', async (t) => {
  const { install, run, service, pages, start } = await startShell(t, session);
  const firstToken = service.environment.STAGE_ACCESS_TOKEN;
  assert.match(firstToken, /^[0-9a-f]{64}$/);

  assert.equal(await cookieOf(install, '/'), `stage_access=${firstToken}`, 'the main window\'s first page');
  assert.equal(await pages.evaluate(start, 'return document.cookie;'), '');
  assert.equal(await pages.evaluate(start, "return window.open('/probe.html?tag=audience') !== null;"), true);
  const audience = await pages.hello('audience');
  assert.equal(await cookieOf(install, '/probe.html?tag=audience'), `stage_access=${firstToken}`);
  assert.equal(await pages.evaluate(audience, 'return document.cookie;'), '');

  process.kill(service.pid, 'SIGKILL');
  const restarted = await waitFor('a second service', () => run.services()[1]);
  const secondToken = restarted.environment.STAGE_ACCESS_TOKEN;
  assert.match(secondToken, /^[0-9a-f]{64}$/);
  assert.notEqual(secondToken, firstToken);
  const again = new Pages(install, restarted);
  await again.evaluate(start, "await fetch('/probe.html?tag=main-after'); return true;");
  await again.evaluate(audience, "await fetch('/probe.html?tag=audience-after'); return true;");
  assert.equal(await cookieOf(install, '/probe.html?tag=main-after'), `stage_access=${secondToken}`);
  assert.equal(await cookieOf(install, '/probe.html?tag=audience-after'), `stage_access=${secondToken}`);

  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  for (const token of [firstToken, secondToken]) {
    assert.equal(run.stderr.includes(token), false);
    assert.deepEqual(await filesHolding(install.home, token), [], 'no file under the home folder holds a token');
  }
});

test('another user who takes the port while the service is away receives no connection, and the service comes back once it is free', async (t) => {
  const { install, run, service, start } = await startShell(t, session, { wishes: { restartWhenReleased: true } });
  const taker = new OtherUsersProgram(PORT_TAKER, [String(service.port)]);
  t.after(() => taker.stop());
  await taker.said('trying');

  process.kill(service.pid, 'SIGKILL');
  // The port stays the program's until it starts the next service, the windows' requests held
  // by then; that service waits until the other user's program has the port.
  await taker.said('bound');
  await install.releaseRestart();
  // The restarted service finds the port taken and announces another one: a failed restart.
  await waitFor('a restarted service on another port', () => run.services().find((each) => each.port !== service.port));
  taker.tell('release');
  await taker.said('released');
  const back = await waitFor('a service on the port again', () =>
    run.services().find((each) => each.pid !== service.pid && each.port === service.port));

  const pages = new Pages(install, back);
  assert.equal(await pages.evaluate(start, 'return location.href;'), `http://127.0.0.1:${service.port}/`);
  assert.equal(taker.count('connection'), 0, 'nothing of the windows reached the other user\'s program');
  assert.equal(run.stderr, 'Corvel preview: caption service ended (signal KILL); restarting\n');
  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
});

test('stopping a restarted service that failed leaves the windows free: an audience window closes during its grace period', async (t) => {
  const { install, run, service, pages, start } = await startShell(t, session, {
    wishes: { otherPortWhenRestarted: true, ignoreShutdown: true },
  });
  assert.equal(await pages.evaluate(start, "return window.open('/probe.html?tag=audience') !== null;"), true);
  const audienceWindow = await run.window(session, 'audience-1');

  process.kill(service.pid, 'SIGKILL');
  const failed = await waitFor('a restarted service on another port', () => run.services()[1]);
  assert.notEqual(failed.port, service.port);
  await waitFor('the shutdown line to the failed service', () => install.inputOf(failed) === 'OV_SHUTDOWN\n');

  await requestClose(session, audienceWindow.id);
  await waitFor('the audience window to close', async () =>
    !(await run.windows(session)).some((window) => window.role === 'audience-1'));
  // The failed service ignores the shutdown line; until its grace period ends it runs.
  assert.equal(isRunning(failed.pid), true, 'the window closed while the failed service was still given its grace');

  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.ok(run.services().every((each) => !isRunning(each.pid)), 'no service is left');
});

test('the sample service refuses another user everything, while the presenter\'s typed line gets through', async (t) => {
  const install = await installBuilt(t);
  const run = install.launch(session);
  const main = await run.window(session, 'main');
  const { port } = JSON.parse(readFileSync(path.join(install.appDataDir, 'connection.json'), 'utf8'));
  const captions = async () => (await fetchAsPresenter(run.pid, `http://127.0.0.1:${port}/api/captions`)).json();

  const other = new OtherUsersProgram(OTHER_USER_REQUESTS, [String(port)]);
  t.after(() => other.stop());
  const answers = JSON.parse(await waitFor('the other user\'s answers', () => other.lines[0]));
  for (const [what, answer] of Object.entries(answers)) assert.equal(answer.status, 403, `${what}: ${JSON.stringify(answer)}`);

  // Typed until the service shows it live: the page may not have its input ready at once.
  const typed = 'Typed by the presenter';
  await waitFor('the typed text to be live', async () => {
    if ((await captions()).live === typed) return true;
    await typeInto(session, main.id, 'key:Escape', typed);
    return false;
  }, { interval: 3000 });
  await typeInto(session, main.id, 'key:Return');
  await waitFor('the typed line', async () => (await captions()).lines.some((line) => line.text === typed));

  const { lines } = await captions();
  assert.deepEqual(lines.map((line) => line.text), [typed], 'nothing of the other user landed');
  const journal = readFileSync(path.join(install.appDataDir, 'presentations', 'session.journal'), 'utf8');
  assert.ok(journal.includes(typed));
  assert.equal(journal.includes('INJECTED'), false);
  await requestClose(session, main.id);
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
});
