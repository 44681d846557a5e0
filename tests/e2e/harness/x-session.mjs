// A private desktop for one test file: Xvfb on a display it picks itself, openbox so that
// close requests and focus behave as on a desktop, and on request a pulseaudio with a
// virtual microphone (a null source; a null sink's monitor is not offered as a microphone).
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before } from 'node:test';
import { output, spawnTied, stopProcess } from './processes.mjs';
import { waitFor } from './wait.mjs';

function readDisplayNumber(xvfb) {
  return new Promise((resolve, reject) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    xvfb.once('exit', (code) => reject(new Error(`Xvfb ended with ${code} before naming its display`)));
  });
}

// Collects what a helper says, for the error should it fail to come up.
function withDiagnostics(child, name) {
  let said = '';
  const listen = (chunk) => { said = (said + chunk).slice(-2000); };
  child.stdout.on('data', listen);
  child.stderr.on('data', listen);
  return () => `${name} ${child.exitCode === null ? 'runs' : `ended with ${child.exitCode}`}; it said: ${said || 'nothing'}`;
}

// Polls `ready` while the helper runs; a helper that ends first fails at once.
function waitForHelper(description, child, diagnostics, ready) {
  return waitFor(description, async () => {
    if (child.exitCode !== null || child.signalCode !== null) throw new Error(`${description}: ${diagnostics()}`);
    return ready();
  });
}

async function answers(env, args) {
  try {
    return await output(...args, env);
  } catch {
    return '';
  }
}

async function startXvfb(screen, children) {
  // Without -noreset the server starts over whenever its last client leaves, and refuses
  // connections meanwhile: the readiness check below is such a client.
  const xvfb = spawnTied('Xvfb', ['-displayfd', '3', '-noreset', '-screen', '0', screen, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'pipe', 'pipe'],
  });
  children.push(xvfb);
  const diagnostics = withDiagnostics(xvfb, 'Xvfb');
  const env = { DISPLAY: `:${await readDisplayNumber(xvfb)}` };
  await waitForHelper('Xvfb to answer', xvfb, diagnostics, () => answers({ ...env, PATH: process.env.PATH }, ['xprop', ['-root']]));
  return env.DISPLAY;
}

async function startOpenbox(env, children) {
  const openbox = spawnTied('openbox', [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(openbox);
  const diagnostics = withDiagnostics(openbox, 'openbox');
  await waitForHelper('openbox to manage the display', openbox, diagnostics, async () =>
    (await answers(env, ['xprop', ['-root', '_NET_SUPPORTING_WM_CHECK']])).includes('window id'));
}

async function startPulseaudio(env, children) {
  const pulseaudio = spawnTied('pulseaudio', [
    '--daemonize=no', '-n', '--exit-idle-time=-1', '--log-target=stderr',
    '--load=module-native-protocol-unix', '--load=module-null-source source_name=vsrc',
  ], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(pulseaudio);
  const diagnostics = withDiagnostics(pulseaudio, 'pulseaudio');
  await waitForHelper('pulseaudio to offer the virtual microphone', pulseaudio, diagnostics, async () =>
    (await answers(env, ['pactl', ['list', 'short', 'sources']])).includes('vsrc'));
}

export async function startXSession({ microphone = false, screen = '1920x1080x24' } = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), 'corvel-x-'));
  const runtimeDir = path.join(dir, 'runtime');
  const children = [];
  const stop = async () => {
    for (const child of children.reverse()) await stopProcess(child);
    await rm(dir, { recursive: true, force: true });
  };
  try {
    await mkdir(runtimeDir, { mode: 0o700 });
    const display = await startXvfb(screen, children);
    // What every process on this desktop needs; the session's own HOME keeps openbox's and
    // pulseaudio's files out of the tests' homes.
    const env = { DISPLAY: display, XDG_RUNTIME_DIR: runtimeDir };
    const ownEnv = { ...env, PATH: process.env.PATH, HOME: dir, LANG: 'C.UTF-8' };
    await startOpenbox(ownEnv, children);
    if (microphone) await startPulseaudio(ownEnv, children);
    return { display, env, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}

// One desktop for all tests of the file that calls it; its fields are filled in before
// the first test runs.
export function useXSession(options) {
  const session = {};
  before(async () => Object.assign(session, await startXSession(options)));
  after(async () => session.stop?.());
  return session;
}
