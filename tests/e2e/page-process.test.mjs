// When the web process behind a window ends (killed, out of memory, or ended by WebKit for a
// redirect to a file: URL), the window says so on standard error and loads its last page
// again; it never closes for it, and a page that keeps ending its process is reloaded ever
// more slowly.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  isSandboxed, killStartedWebProcesses, killWebProcesses, nextStartedWebProcess, webProcessesOf,
} from './harness/page-processes.mjs';
import { killQuietly } from './harness/processes.mjs';
import { installFixture, startShell } from './harness/program.mjs';
import { useRequestRecorder } from './harness/request-recorder.mjs';
import { startSessionBus } from './harness/session-bus.mjs';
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

// The page is back once the newest document that said hello after the last end answers. A
// document may say hello just before its process is killed, and then never answers.
async function pageBack(run, pages, helloesBefore) {
  const questions = new Map(); // document → command
  await waitFor('the page to answer again', async () => {
    const newest = pages.helloes('start').slice(helloesBefore).at(-1);
    if (!newest) return false;
    if (!questions.has(newest.doc)) questions.set(newest.doc, await pages.send(newest, 'return 6 * 7;'));
    return pages.reports().some((report) =>
      report.type === 'result' && report.command === questions.get(newest.doc) && report.value === 42);
  });
  assert.equal(run.hasExited(), false);
}

// A quit signal ends the program at once with status 0, whatever reload is pending.
async function quitsPromptly(run) {
  const signalled = Date.now();
  run.signal('SIGTERM');
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  assert.ok(Date.now() - signalled < 10_000, `the program took ${Date.now() - signalled} ms to quit`);
}

test('started page processes killed every 500 ms for 10 s: the program stays up, shows its page again and quits', async (t) => {
  const { run, pages } = await startShell(t, session, { outside });
  let ends = 0;
  let helloesAtLastEnd = 0;
  const first = Date.now();
  for (let tick = 0; tick < 20; tick += 1) {
    await sleep(first + tick * 500 - Date.now());
    if (killStartedWebProcesses(run).length) {
      ends += 1;
      helloesAtLastEnd = pages.helloes('start').length;
    }
    assert.equal(run.hasExited(), false, `the program ended by the ${tick + 1}th kill`);
  }
  assert.ok(ends >= 4, `only ${ends} page processes were there to kill`);
  await pageBack(run, pages, helloesAtLastEnd);
  assert.equal(await standardError(run, ends), CRASHED.repeat(ends));
  await quitsPromptly(run);
});

// Past the sixth end every reload waits the longest delay, 30 s: more ends in a row would
// only make the test long.
test('each new page process killed 30 ms after it started: the program stays up, shows its page again and quits while a reload waits', async (t) => {
  const { run, pages } = await startShell(t, session, { outside });
  const known = new Set();
  const killNextAfter30ms = async () => {
    const pid = await nextStartedWebProcess(run, known);
    known.add(pid);
    await sleep(30);
    killQuietly(pid, 'SIGKILL');
  };
  for (let end = 1; end <= 6; end += 1) await killNextAfter30ms();
  await pageBack(run, pages, pages.helloes('start').length);
  await killNextAfter30ms();
  assert.equal(await standardError(run, 7), CRASHED.repeat(7));
  await quitsPromptly(run);
});

// WebKitGTK 6.0 puts the socket of its page processes' D-Bus proxy in the runtime folder,
// which GLib takes from $HOME/.cache when XDG_RUNTIME_DIR is unset.
test('with no runtime folder named and a home too deep for a socket path in it, the page process starts and its window shows', async (t) => {
  const install = await installFixture(t, { outside });
  const home = path.join(install.root, 'a'.repeat(50), 'b'.repeat(50), 'home');
  assert.ok(path.join(home, '.cache', 'webkitgtk', 'bus-proxy-XXXXXX').length > 108);
  await mkdir(home, { recursive: true });
  const env = { ...install.environment(session), HOME: home, DBUS_SESSION_BUS_ADDRESS: await startSessionBus(t) };
  delete env.XDG_RUNTIME_DIR;
  const run = install.launch(session, { env });
  const { pages, start } = await run.started(session);
  assert.equal(await pages.evaluate(start, 'return 6 * 7;'), 42);

  const [pid] = webProcessesOf(run);
  if (isSandboxed(run, pid)) {
    // The program's own folder for the run, gone with it.
    const runtimeDir = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0')
      .find((entry) => entry.startsWith('XDG_RUNTIME_DIR='))?.slice('XDG_RUNTIME_DIR='.length);
    assert.match(runtimeDir, /^\/tmp\/corvel-runtime-\w{6}$/);
    await quitsPromptly(run);
    assert.equal(existsSync(runtimeDir), false, `${runtimeDir} is left behind`);
  } else {
    await quitsPromptly(run);
  }
});
