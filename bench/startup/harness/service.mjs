// Starting a runtime's caption service the way the program starts it: the same command line,
// working directory and environment; the announcement read from its standard output.
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { pathToFileURL } from 'node:url';
import { now, within } from './clock.mjs';
import { start } from './processes.mjs';

const ANNOUNCEMENT = /^Presentation computer: http:\/\/localhost:(\d+)\s*$/;
const ANNOUNCEMENT_LIMIT_MS = 15000;

// The line reader stays attached afterwards, so the service never blocks on a full pipe.
function announcedPort(stdout) {
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: stdout });
    lines.on('line', (line) => {
      const match = ANNOUNCEMENT.exec(line);
      if (match) resolve({ port: Number(match[1]), at: now() });
    });
    lines.on('close', () => reject(new Error('the service ended its output without announcing a port')));
  });
}

// runDir holds the service's home, temporary and data directories.
export async function launchService(runtimeDir, runDir) {
  const dataDir = path.join(runDir, 'data');
  const env = {
    HOME: path.join(runDir, 'home'),
    TMPDIR: path.join(runDir, 'tmp'),
    LANG: 'C.UTF-8',
    STAGE_DATA_DIR: path.join(dataDir, 'presentations'),
    STAGE_STATIC_DIR: path.join(runtimeDir, 'dist'),
    STAGE_PORT: '0',
  };
  for (const dir of [env.HOME, env.TMPDIR, dataDir]) mkdirSync(dir, { recursive: true });
  const launchedAt = now();
  const child = start(
    path.join(runtimeDir, 'node'),
    ['--import', pathToFileURL(path.join(runtimeDir, 'desktop-runtime.mjs')).href, path.join(runtimeDir, 'scripts', 'desktop-service.mjs')],
    { cwd: runtimeDir, env, stdio: ['pipe', 'pipe', 'pipe'] },
  );
  // A service that has ended makes the shutdown write fail; its end is measured elsewhere.
  child.stdin.on('error', () => {});
  try {
    const { port, at } = await within(ANNOUNCEMENT_LIMIT_MS, 'the announcement', announcedPort(child.stdout));
    return { child, port, launchedAt, announcedAt: at };
  } catch (error) {
    child.kill('SIGKILL');
    throw error;
  }
}

// Writes the shutdown line and closes the service's standard input, as the program does.
export function sendShutdown(child) {
  child.stdin.end('OV_SHUTDOWN\n');
}
