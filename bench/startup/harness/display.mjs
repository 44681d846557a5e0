// A private X display with a window manager, so close requests and window placement behave
// as on a desktop; torn down after the benchmark.
import { createInterface } from 'node:readline';
import { poll, within } from './clock.mjs';
import { run, start, stopChild } from './processes.mjs';

const STARTUP_LIMIT_MS = 30000;
const DISPLAY_ATTEMPTS = 3;

function firstLine(stream) {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: stream });
    lines.once('line', (line) => {
      resolve(line.trim());
      lines.close();
    });
    lines.once('close', () => reject(new Error('Xvfb ended without naming its display')));
  });
}

async function startDisplayOnce(env) {
  // Xvfb picks a free display number and writes it to descriptor 3.
  const xvfb = start('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  const stop = async () => {
    await stopChild(openbox, 'SIGTERM', 5000);
    await stopChild(xvfb, 'SIGTERM', 5000);
  };
  let openbox;
  try {
    const number = await within(STARTUP_LIMIT_MS, 'Xvfb start', firstLine(xvfb.stdio[3]));
    const displayEnv = { ...env, DISPLAY: `:${number}` };
    openbox = start('openbox', ['--sm-disable'], { env: displayEnv });
    await poll(STARTUP_LIMIT_MS, 'openbox start', async () => ((await run('wmctrl', ['-m'], displayEnv)).ok ? true : undefined), 100);
    return { env: displayEnv, stop };
  } catch (error) {
    error.message += `; openbox said: ${openbox?.stderrTail()}; Xvfb said: ${xvfb.stderrTail()}`;
    if (openbox) await stopChild(openbox, 'SIGKILL', 5000);
    await stopChild(xvfb, 'SIGKILL', 5000);
    throw error;
  }
}

// `env` is the environment of the benchmark's programs; the display is added to it. Other
// display servers come and go on a shared machine, so a failed start is tried again.
export async function startDisplay(env) {
  for (let attempt = 1; ; attempt += 1) {
    try {
      return await startDisplayOnce(env);
    } catch (error) {
      if (attempt === DISPLAY_ATTEMPTS) throw error;
      process.stderr.write(`display start failed, trying again: ${error.message}\n`);
    }
  }
}

// The id of the top-level window that the process owns, once the window manager lists it.
export function windowOf(pid, env) {
  return poll(STARTUP_LIMIT_MS, `a window of process ${pid}`, async () => {
    const { stdout } = await run('wmctrl', ['-lp'], env);
    const line = stdout.split('\n').find((entry) => entry.split(/\s+/)[2] === String(pid));
    return line?.split(/\s+/)[0];
  }, 20);
}
