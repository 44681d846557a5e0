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

async function startXvfb(screen) {
  const xvfb = spawnTied('Xvfb', ['-displayfd', '3', '-screen', '0', screen, '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'ignore', 'pipe'],
  });
  return { xvfb, display: `:${await readDisplayNumber(xvfb)}` };
}

async function windowManagerRuns(env) {
  try {
    return (await output('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], env)).includes('window id');
  } catch {
    return false;
  }
}

async function startOpenbox(env) {
  const openbox = spawnTied('openbox', [], { env, stdio: 'ignore' });
  await waitFor('openbox to manage the display', () => windowManagerRuns(env));
  return openbox;
}

async function virtualSourceExists(env) {
  try {
    return (await output('pactl', ['list', 'short', 'sources'], env)).includes('vsrc');
  } catch {
    return false;
  }
}

async function startPulseaudio(env) {
  const pulseaudio = spawnTied('pulseaudio', [
    '--daemonize=no', '-n', '--exit-idle-time=-1', '--log-target=stderr',
    '--load=module-native-protocol-unix', '--load=module-null-source source_name=vsrc',
  ], { env, stdio: 'ignore' });
  await waitFor('pulseaudio to offer the virtual microphone', () => virtualSourceExists(env));
  return pulseaudio;
}

export async function startXSession({ microphone = false, screen = '1920x1080x24' } = {}) {
  const dir = await mkdtemp(path.join(tmpdir(), 'corvel-x-'));
  const runtimeDir = path.join(dir, 'runtime');
  await mkdir(runtimeDir, { mode: 0o700 });
  const children = [];
  try {
    const { xvfb, display } = await startXvfb(screen);
    children.push(xvfb);
    // What every process on this desktop needs; the session's own HOME keeps openbox's and
    // pulseaudio's files out of the tests' homes.
    const env = { DISPLAY: display, XDG_RUNTIME_DIR: runtimeDir };
    const ownEnv = { ...env, PATH: process.env.PATH, HOME: dir, LANG: 'C.UTF-8' };
    children.push(await startOpenbox(ownEnv));
    if (microphone) children.push(await startPulseaudio(ownEnv));
    return {
      display,
      env,
      async stop() {
        for (const child of children.reverse()) await stopProcess(child);
        await rm(dir, { recursive: true, force: true });
      },
    };
  } catch (error) {
    for (const child of children.reverse()) await stopProcess(child);
    await rm(dir, { recursive: true, force: true });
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
