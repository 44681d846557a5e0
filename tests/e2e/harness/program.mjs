// Installations of the program and runs of it on a test's desktop. A fixture installation
// is a temporary prefix laid out as the program expects (bin/ and share/…/runtime/, the
// runtime found from the program's own location) around the fixture service; a built one
// is the program where the build put it. Either gets a temporary HOME holding the data
// directory.
import { spawnSync } from 'node:child_process';
import { cp, link, copyFile, mkdir, mkdtemp, rm, symlink, writeFile } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { readJsonLines } from './json-lines.mjs';
import { openedUrls, openerDescriptors, registerOpenerRecorder } from './opener.mjs';
import { Pages } from './pages.mjs';
import { exitOf, isRunning, killQuietly, spawnTied } from './processes.mjs';
import { waitFor } from './wait.mjs';
import { windowsOf } from './x-windows.mjs';

export const EXECUTABLE = 'orvanta-captions-corvel-preview';
export const DIALOG_TITLE = 'Orvanta Captions Corvel Preview';
export const PROGRAM = requiredPath('CORVEL_PROGRAM');
export const SAMPLE_RUNTIME = requiredPath('CORVEL_SAMPLE_RUNTIME');
const FIXTURE_RUNTIME = new URL('../fixtures/runtime', import.meta.url).pathname;

function requiredPath(name) {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must name the built program's files (ctest sets it)`);
  return value;
}

// A hard link where the file system allows one; a symbolic link would lead the program
// back to the build tree's runtime.
async function placeProgram(binDir) {
  await mkdir(binDir, { recursive: true });
  const target = path.join(binDir, EXECUTABLE);
  await link(PROGRAM, target).catch(() => copyFile(PROGRAM, target));
}

async function placeRuntime(runtimeDir, { wishes, remove }) {
  await cp(FIXTURE_RUNTIME, runtimeDir, { recursive: true });
  await symlink(process.execPath, path.join(runtimeDir, 'node'));
  if (wishes) await writeFile(path.join(runtimeDir, 'wishes.json'), JSON.stringify(wishes));
  for (const file of remove) await rm(path.join(runtimeDir, file));
}

// Options: wishes for the fixture service (see its script), runtime files to remove, and
// the second server (request-recorder.mjs) as the proxy for everything but loopback.
export async function installFixture(t, { wishes, remove = [], outside } = {}) {
  const root = await mkdtemp(path.join(tmpdir(), 'corvel-e2e-'));
  // A space and a letter beyond ASCII in the prefix, which the preload's file URL must
  // encode and the other arguments must not. (HOME stays plain: xdg-open cannot find
  // handlers under a path with spaces.)
  const prefix = path.join(root, 'prefix ü');
  const install = new Installation({
    root,
    program: path.join(prefix, 'bin', EXECUTABLE),
    runtimeDir: path.join(prefix, 'share', EXECUTABLE, 'runtime'),
    outside,
  });
  t.after(() => install.dispose());
  await placeProgram(path.dirname(install.program));
  await placeRuntime(install.runtimeDir, { wishes, remove });
  await prepareHome(install.home);
  return install;
}

// The program where the build put it, with the sample runtime beside it; only HOME and
// the data directory are the test's own.
export async function installBuilt(t) {
  const root = await mkdtemp(path.join(tmpdir(), 'corvel-built-'));
  const install = new Installation({ root, program: PROGRAM, runtimeDir: SAMPLE_RUNTIME });
  t.after(() => install.dispose());
  await prepareHome(install.home);
  return install;
}

async function prepareHome(home) {
  await mkdir(path.join(home, '.local', 'share'), { recursive: true });
  await registerOpenerRecorder(home);
}

// The environment of a program on the test's desktop, with its own HOME; the data and
// configuration directories lie inside it.
export function programEnvironment(session, home) {
  return {
    ...session.env,
    PATH: process.env.PATH,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    LANG: 'C.UTF-8',
    // The test desktop has no accessibility bus, and each toolkit is told so its own way, lest
    // it warn on standard error: NO_AT_BRIDGE for GTK 3, GTK_A11Y for GTK 4, and an empty
    // bus address for WebKitGTK 6.0's sandboxed web process.
    NO_AT_BRIDGE: '1',
    GTK_A11Y: 'none',
    WEBKIT_A11Y_BUS_ADDRESS: '',
    GDK_BACKEND: 'x11',
    // Should the opener's handler registration be ignored, no real browser starts.
    BROWSER: '/bin/false',
  };
}

function proxyEnvironment(proxy) {
  const direct = '127.0.0.1,localhost,::1,[::1]';
  return { http_proxy: proxy, https_proxy: proxy, HTTP_PROXY: proxy, HTTPS_PROXY: proxy, no_proxy: direct, NO_PROXY: direct };
}

class Installation {
  constructor({ root, program, runtimeDir, outside }) {
    this.root = root;
    this.program = program;
    this.runtimeDir = runtimeDir;
    this.outside = outside;
    this.home = path.join(root, 'home');
    this.appDataDir = path.join(this.home, '.local', 'share', 'app.orvanta.captions.corvel');
    this.runs = [];
  }

  record(name) {
    return readJsonLines(path.join(this.runtimeDir, name));
  }

  services() {
    return this.record('services.jsonl');
  }

  requests() {
    return this.record('requests.jsonl');
  }

  reports() {
    return this.record('reports.jsonl');
  }

  openedUrls() {
    return openedUrls(this.home);
  }

  openerDescriptors() {
    return openerDescriptors(this.home);
  }

  // Whether another process could take the program's instance lock right now.
  instanceLockIsFree() {
    return spawnSync('flock', ['--nonblock', path.join(this.appDataDir, 'instance.lock'), 'true']).status === 0;
  }

  // Every byte the service read on its standard input.
  // With the fixture's "restartWhenReleased" wish: the restarted services waiting to listen
  // ({ pid }), and the test's go for them.
  waitingRestarts() {
    return this.record('waiting.jsonl').map((entry) => ({ pid: entry.service }));
  }

  releaseRestart() {
    return writeFile(path.join(this.runtimeDir, 'release-restart'), '');
  }

  inputOf(service) {
    return readFileSync(path.join(this.runtimeDir, `stdin-${service.pid}.log`), 'latin1');
  }

  environment(session) {
    return { ...programEnvironment(session, this.home), ...(this.outside && proxyEnvironment(this.outside.origin)) };
  }

  // Options: env, the exact environment to use instead of the desktop's; inherited, open
  // descriptors the program gets from its parent as 3, 4, … besides its standard streams.
  launch(session, { env = this.environment(session), inherited = [] } = {}) {
    const run = new ShellRun(this, spawnTied(this.program, [], {
      cwd: this.root,
      env,
      detached: true, // a process group of its own, so that cleaning up reaches WebKit's processes
      stdio: ['ignore', 'ignore', 'pipe', ...inherited],
    }));
    this.runs.push(run);
    return run;
  }

  async dispose() {
    const failures = [];
    for (const run of this.runs) failures.push(...(await run.dispose()));
    await rm(this.root, { recursive: true, force: true });
    if (failures.length) throw new Error(failures.join('\n'));
  }
}

class ShellRun {
  constructor(install, child) {
    this.install = install;
    this.child = child;
    this.pid = child.pid;
    this.stderr = '';
    this.killedByTest = false;
    child.stderr.on('data', (chunk) => { this.stderr += chunk; });
    this.exit = exitOf(child);
  }

  hasExited() {
    return this.child.exitCode !== null || this.child.signalCode !== null;
  }

  // Waits for the program to end; { code, signal }.
  async exited() {
    await waitFor(`the program (pid ${this.pid}) to end`, () => this.hasExited());
    return this.exit;
  }

  services() {
    return this.install.services().filter((service) => service.parent === this.pid);
  }

  service() {
    return waitFor(`the program (pid ${this.pid}) to start its service`, () => this.services()[0]);
  }

  // Waits until the service runs, the main window is open and its first page has loaded.
  async started(session) {
    const service = await this.service();
    const pages = new Pages(this.install, service);
    const start = await pages.hello('start');
    const mainWindow = await this.window(session, 'main');
    return { service, pages, start, mainWindow };
  }

  windows(session) {
    return windowsOf(session, this.pid);
  }

  window(session, role) {
    return waitFor(`a window with role ${role}`, async () =>
      (await this.windows(session)).find((window) => window.role === role));
  }

  // Standard error once a whole line has arrived: the program writes its failure line
  // before it shows the dialog, but the pipe may deliver it a little later.
  failureLine() {
    return waitFor('a line on standard error', () => this.stderr.includes('\n') && this.stderr);
  }

  // The setup-failure dialog, once it is on screen.
  dialog(session) {
    return waitFor('the setup-failure dialog', async () =>
      (await this.windows(session)).find((window) => window.title === DIALOG_TITLE));
  }

  signal(name) {
    if (name === 'SIGKILL') this.killedByTest = true;
    process.kill(this.pid, name);
  }

  // A service that outlived a program which ended on its own is a fault; the test that
  // kills the program deliberately tidies its service itself.
  async dispose() {
    const failures = [];
    if (!this.hasExited()) {
      this.killedByTest = true;
      killQuietly(-this.pid);
      await this.exit;
    }
    for (const service of this.services()) {
      if (!isRunning(service.pid)) continue;
      if (!this.killedByTest) failures.push(`service ${service.pid} outlived its program ${this.pid}`);
      killQuietly(service.pid);
    }
    killQuietly(-this.pid);
    return failures;
  }
}

// The usual start: the program on a fixture service, its main window open and its first
// page loaded.
export async function startShell(t, session, options) {
  const install = await installFixture(t, options);
  const run = install.launch(session);
  return { install, run, ...(await run.started(session)) };
}
