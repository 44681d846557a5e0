// One run of each contender: start it, wait for the page's reports, take the memory of its
// processes once the page is shown, and end it. Every run starts from empty home, data and
// cache directories. Times are milliseconds, memory KiB.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { millisecondsBetween as ms, now, sleep, within } from './clock.mjs';
import { windowOf } from './display.mjs';
import { awaitTreeEnd, memoryKiB, processTree, run, start, stopChild } from './processes.mjs';
import { measureRecovery } from './recovery.mjs';
import { launchService, sendShutdown } from './service.mjs';

const PAGE_LIMIT_MS = 60000;
const EXIT_LIMIT_MS = 15000;
const TREE_END_GRACE_MS = 5000;
// Lets the shown page finish its first requests before its memory is taken.
const SETTLE_MS = 1000;
const APP_DATA_NAME = 'app.orvanta.captions.corvel';

const sumPss = (tree) => tree.reduce((total, member) => total + memoryKiB(member.pid).pss, 0);

function ownMemory(pid) {
  const { pss, uss } = memoryKiB(pid);
  return { pssOwn: pss, ussOwn: uss };
}

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen({ host: '127.0.0.1', port: 0 }, () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A fresh directory for one run, removed afterwards whatever happens.
async function inRunDir(context, body) {
  const runDir = mkdtempSync(path.join(context.workDir, 'run-'));
  try {
    return await body(runDir);
  } finally {
    rmSync(runDir, { recursive: true, force: true });
  }
}

function desktopEnvironment(context, runDir) {
  const env = {
    ...context.displayEnv,
    HOME: path.join(runDir, 'home'),
    XDG_DATA_HOME: path.join(runDir, 'home', '.local', 'share'),
    XDG_RUNTIME_DIR: path.join(runDir, 'xdg-runtime'),
    TMPDIR: path.join(runDir, 'tmp'),
  };
  for (const dir of [env.XDG_DATA_HOME, env.TMPDIR]) mkdirSync(dir, { recursive: true });
  mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  return env;
}

// A presenter's usual start: the connection file of an earlier start names a free port.
async function saveConnection(env) {
  const appDataDir = path.join(env.XDG_DATA_HOME, APP_DATA_NAME);
  mkdirSync(appDataDir, { recursive: true });
  writeFileSync(path.join(appDataDir, 'connection.json'), JSON.stringify({ port: await freePort() }));
}

async function closeWindowAndMeasure(child, service, env) {
  const window = await windowOf(child.pid, env);
  const closedAt = now();
  await run('wmctrl', ['-i', '-c', window], env);
  const exit = await within(EXIT_LIMIT_MS, "the program's exit", child.exited);
  if (exit.code !== 0) throw new Error(`the program exited with ${exit.code ?? exit.signal}`);
  const serviceEnd = await service.closed(EXIT_LIMIT_MS);
  return {
    closeToExit: ms(closedAt, exit.at),
    closeToServiceEnd: ms(closedAt, serviceEnd),
    exitAfterServiceEnd: ms(serviceEnd, exit.at),
  };
}

// From launch to the page shown, and the memory of the program's tree then.
async function measureStart(child, service, launchedAt) {
  const listening = await service.when('listening', PAGE_LIMIT_MS);
  const firstScript = await service.when('first-script', PAGE_LIMIT_MS);
  const shown = await service.when('shown', PAGE_LIMIT_MS);
  await sleep(SETTLE_MS);
  const tree = processTree(child.pid);
  const figures = {
    firstScript: ms(launchedAt, firstScript),
    shown: ms(launchedAt, shown),
    serviceListening: ms(launchedAt, listening),
    listeningToFirstScript: ms(listening, firstScript),
    ...ownMemory(child.pid),
    pssTree: sumPss(tree),
    pssService: memoryKiB(service.pid).pss,
  };
  return { tree, figures };
}

// Starts the program in `env` and shows its page; `afterShown` measures what follows and
// closes it. Every process seen in the program's tree is waited for at the end.
async function programRun(context, page, env, afterShown) {
  const connection = context.probes.nextConnection(PAGE_LIMIT_MS);
  const launchedAt = now();
  const child = start(page.prefix.program, [], { env });
  const trees = [];
  try {
    const service = await connection;
    const started = await measureStart(child, service, launchedAt);
    trees.push(started.tree);
    return await afterShown({ child, service, started, trees });
  } catch (error) {
    error.message += `\n${child.stderrTail()}`;
    throw error;
  } finally {
    // After a failure the program is asked to quit as a system quit would.
    trees.push(processTree(child.pid));
    await stopChild(child, 'SIGTERM', EXIT_LIMIT_MS);
    for (const tree of trees) await awaitTreeEnd(tree, TREE_END_GRACE_MS);
  }
}

// The program itself, on its prefix's service: from launch to the page; then how it comes
// back from a killed service and a killed web process; then closed.
export function runProgram(context, page) {
  return inRunDir(context, async (runDir) => {
    const env = desktopEnvironment(context, runDir);
    await saveConnection(env);
    return programRun(context, page, env, async ({ child, service, started, trees }) => {
      const recovery = await measureRecovery(context.probes, started.tree, service);
      trees.push(processTree(child.pid));
      const figures = {
        ...started.figures,
        ...recovery.figures,
        ...(await closeWindowAndMeasure(child, recovery.service, env)),
      };
      // A page that did not come back fails the run, which still has its other figures.
      if (recovery.failure) throw Object.assign(recovery.failure, { figures });
      return figures;
    });
  });
}

// A presenter's start on any later day: the same home as a first start that showed its page
// and was closed, so the web engine's caches and the service's data are there.
export function runProgramWarm(context, page) {
  return inRunDir(context, async (runDir) => {
    const env = desktopEnvironment(context, runDir);
    await saveConnection(env);
    const showAndClose = ({ child, service, started }) =>
      closeWindowAndMeasure(child, service, env).then(() => started.figures);
    await programRun(context, page, env, showAndClose);
    const { firstScript, shown, serviceListening, listeningToFirstScript } =
      await programRun(context, page, env, showAndClose);
    return { firstScript, shown, serviceListening, listeningToFirstScript };
  });
}

// Another window program showing the page of the service that is already running, in the
// home of `env`.
async function showOnRunningService(context, page, env, runDir, launch) {
  const service = page.running.probe;
  service.forget();
  const launchedAt = now();
  const child = launch(page.running.url, env, runDir);
  try {
    const firstScript = await service.when('first-script', PAGE_LIMIT_MS);
    const shown = await service.when('shown', PAGE_LIMIT_MS);
    await sleep(SETTLE_MS);
    const tree = processTree(child.pid, runDir);
    return {
      firstScript: ms(launchedAt, firstScript),
      shown: ms(launchedAt, shown),
      ...ownMemory(child.pid),
      pssTree: sumPss(tree),
      pssTreeWithService: sumPss(tree) + memoryKiB(service.pid).pss,
    };
  } catch (error) {
    error.message += `\n${child.stderrTail()}`;
    throw error;
  } finally {
    const tree = processTree(child.pid, runDir);
    await stopChild(child, 'SIGTERM', EXIT_LIMIT_MS);
    await awaitTreeEnd(tree, TREE_END_GRACE_MS);
  }
}

function runOnRunningService(context, page, launch) {
  return inRunDir(context, (runDir) =>
    showOnRunningService(context, page, desktopEnvironment(context, runDir), runDir, launch));
}

// The second start in the same home, as runProgramWarm.
function runOnRunningServiceWarm(context, page, launch) {
  return inRunDir(context, async (runDir) => {
    const env = desktopEnvironment(context, runDir);
    await showOnRunningService(context, page, env, runDir, launch);
    const { firstScript, shown } = await showOnRunningService(context, page, env, runDir, launch);
    return { firstScript, shown };
  });
}

export function runBareWindow(context, page) {
  return runOnRunningService(context, page, (url, env) => start(context.bareWindow, [url], { env }));
}

const launchChromium = (context) => (url, env, runDir) => start(context.chromium, [
  `--app=${url}`,
  `--user-data-dir=${path.join(runDir, 'chromium-profile')}`,
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-sandbox',
  '--disable-gpu',
  // No keyring on this display: without it Chromium may wait for one.
  '--password-store=basic',
  '--window-size=1280,820',
], { env });

export function runChromium(context, page) {
  return runOnRunningService(context, page, launchChromium(context));
}

export function runChromiumWarm(context, page) {
  return runOnRunningServiceWarm(context, page, launchChromium(context));
}

// The service on its own, started as the program starts it, then sent the shutdown line.
export function runServiceAlone(context, page) {
  return inRunDir(context, async (runDir) => {
    const connection = context.probes.nextConnection(PAGE_LIMIT_MS);
    const service = await launchService(page.prefix.runtimeDir, runDir);
    try {
      const probe = await connection;
      const shutdownAt = now();
      sendShutdown(service.child);
      const end = await probe.closed(EXIT_LIMIT_MS);
      return { announcement: ms(service.launchedAt, service.announcedAt), shutdownToEnd: ms(shutdownAt, end) };
    } finally {
      await stopChild(service.child, 'SIGKILL', EXIT_LIMIT_MS);
    }
  });
}

// The services that the bare window and Chromium are shown, started once and kept running.
export async function startRunningService(context, prefix) {
  const runDir = mkdtempSync(path.join(context.workDir, 'running-'));
  const connection = context.probes.nextConnection(PAGE_LIMIT_MS);
  const service = await launchService(prefix.runtimeDir, runDir);
  return {
    child: service.child,
    probe: await connection,
    url: `http://127.0.0.1:${service.port}/`,
  };
}
