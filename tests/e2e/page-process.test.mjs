// When the web process behind a window ends (killed, out of memory, or ended by WebKit for a
// redirect to a file: URL), the window says so on standard error and loads its last page
// again; it never closes for it, and a page that keeps ending its process is reloaded ever
// more slowly.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { killWebProcesses, webProcessesOf } from './harness/page-processes.mjs';
import { startShell } from './harness/program.mjs';
import { useRequestRecorder } from './harness/request-recorder.mjs';
import { waitFor } from './harness/wait.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();
const outside = useRequestRecorder();

const CRASHED = 'Corvel preview: page process ended (crashed); reloading\n';

// Standard error once `count` lines have arrived: the pipe may deliver them a little after
// the page has said hello again.
async function standardError(run, count) {
  await waitFor(`${count} lines on standard error`, () => run.stderr.split('\n').length > count);
  return run.stderr;
}

// The next document tagged `tag` after `count` of them have said hello.
function helloNumber(pages, tag, count) {
  return waitFor(`hello number ${count} from ${tag}`, () => pages.helloes(tag)[count - 1]);
}

async function roles(run) {
  return (await run.windows(session)).map((window) => window.role).sort();
}

test('a killed page process: the main window loads its last page again and says why on standard error', async (t) => {
  const { run, pages, start, mainWindow } = await startShell(t, session, { outside });
  // The last page, not the first one.
  await pages.followLink(start, '/probe.html?tag=shown');
  const shown = await pages.hello('shown');
  const before = webProcessesOf(run);
  assert.equal(before.length, 1, 'one web process behind the main window');

  killWebProcesses(run);
  const again = await helloNumber(pages, 'shown', 2);
  assert.equal(again.href, shown.href);
  assert.notEqual(again.doc, shown.doc);
  assert.equal(await standardError(run, 1), CRASHED);
  assert.deepEqual(await roles(run), ['main']);
  assert.equal((await run.window(session, 'main')).id, mainWindow.id, 'the same window');
  assert.notDeepEqual(webProcessesOf(run), before, 'a new web process');
  assert.equal(run.hasExited(), false);
});

test('an audience window shares its page process with the main window: both load their pages again', async (t) => {
  const { run, pages, start } = await startShell(t, session, { outside });
  assert.equal(await pages.evaluate(start, `return window.open('/probe.html?tag=viewer', '_blank') !== null;`), true);
  await run.window(session, 'audience-1');
  await pages.hello('viewer');

  killWebProcesses(run);
  await helloNumber(pages, 'viewer', 2);
  await helloNumber(pages, 'start', 2);
  assert.equal(await standardError(run, 2), CRASHED.repeat(2));
  assert.deepEqual(await roles(run), ['audience-1', 'main']);
});

test('a service redirect to a file: URL ends the page process; the window goes back to the page it showed', async (t) => {
  const { run, pages, start } = await startShell(t, session, { outside });
  await pages.followLink(start, `/__redirect?to=${encodeURIComponent('file:///etc/passwd')}`);
  const again = await helloNumber(pages, 'start', 2);
  assert.equal(again.href, start.href);
  assert.equal(await standardError(run, 1), CRASHED);
  assert.deepEqual(await roles(run), ['main']);
});

test('the third end within 30 s is reloaded only after 2 s, the fourth after 4 s', async (t) => {
  const { run, pages } = await startShell(t, session, { outside });
  const waits = [];
  for (let end = 1; end <= 4; end += 1) {
    const killed = Date.now();
    killWebProcesses(run);
    await helloNumber(pages, 'start', end + 1);
    waits.push(Date.now() - killed);
  }
  assert.ok(waits[2] >= 2000, `the third reload waited ${waits[2]} ms`);
  assert.ok(waits[3] >= 4000, `the fourth reload waited ${waits[3]} ms`);
  assert.equal(await standardError(run, 4), CRASHED.repeat(4));
  assert.deepEqual(await roles(run), ['main']);
});
