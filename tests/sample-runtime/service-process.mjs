// Starts the sample service the way the desktop shell does: the runtime's node, the preload
// module as a file URL after --import, the service script by path, the runtime folder as the
// working directory, and an environment of HOME and the settings only.
import { spawn, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

// ctest passes the runtime folder laid out in the build tree; run by hand, the sources serve.
const RUNTIME_DIR = process.env.SAMPLE_RUNTIME_DIR ?? fileURLToPath(new URL('../../sample-runtime/', import.meta.url));
const NODE = process.env.SAMPLE_RUNTIME_DIR ? path.join(RUNTIME_DIR, 'node') : process.execPath;
export const DIST_DIR = path.join(RUNTIME_DIR, 'dist');

const ANNOUNCEMENT = /^Presentation computer: http:\/\/localhost:([0-9]+)\n/;
const ANNOUNCE_DEADLINE_MS = 15000;
const WAIT_DEADLINE_MS = 10000;

// Services still running, ended before any temporary folder is removed: a service may still
// be writing its index there.
const running = new Set();

const endRunningServices = () => Promise.all([...running].map((service) => (service.kill(), service.exited)));

// A temporary folder for the test, removed when it ends.
export async function temporaryDir(t) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'sample-runtime-test-'));
  t.after(async () => {
    await endRunningServices();
    await rm(dir, { recursive: true, force: true });
  });
  return dir;
}

// A real small file system (tmpfs with these mount options), or null where the system does not
// let the test mount one; unmounted and removed when the test ends.
export async function mountTmpfs(t, options) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'sample-runtime-disk-'));
  const mounted = spawnSync('mount', ['-t', 'tmpfs', '-o', options, 'tmpfs', dir]).status === 0;
  t.after(async () => {
    await endRunningServices();
    if (mounted) spawnSync('umount', [dir]);
    await rm(dir, { recursive: true, force: true });
  });
  return mounted ? dir : null;
}

// Resolves once the service has announced its port; the test ends it if it has not ended.
export async function startService(t, settings) {
  const service = launch(settings);
  t.after(() => service.kill());
  await service.announced;
  return service;
}

// Starts the service without waiting for anything. A setting given as undefined is left out.
// `accessToken` is the shell's secret (left out, as when started by hand). `preloads` are
// modules loaded before the service besides the runtime's own, and `extraEnv` their settings
// (see fixtures/).
export function launch(settings) {
  const { home, dataDir, staticDir, port, accessToken, preloads = [], extraEnv = {} } = { staticDir: DIST_DIR, port: '0', ...settings };
  const env = {
    HOME: home ?? dataDir,
    STAGE_DATA_DIR: dataDir,
    STAGE_STATIC_DIR: staticDir,
    STAGE_PORT: String(port),
    STAGE_ACCESS_TOKEN: accessToken,
    ...extraEnv,
  };
  for (const name of Object.keys(env)) if (env[name] === undefined) delete env[name];
  const preload = pathToFileURL(path.join(RUNTIME_DIR, 'desktop-runtime.mjs')).href;
  const script = path.join(RUNTIME_DIR, 'scripts', 'desktop-service.mjs');
  const imports = [preload, ...preloads.map((file) => pathToFileURL(file).href)].flatMap((url) => ['--import', url]);
  const child = spawn(NODE, [...imports, script], { cwd: RUNTIME_DIR, env, stdio: 'pipe' });

  const output = { stdout: '', stderr: '' };
  child.stdout.setEncoding('utf8').on('data', (text) => (output.stdout += text));
  child.stderr.setEncoding('utf8').on('data', (text) => (output.stderr += text));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal, at: performance.now() })));

  const service = {
    child,
    output,
    exited,
    announced: waitFor(() => ANNOUNCEMENT.exec(output.stdout), exited, ANNOUNCE_DEADLINE_MS, () => `no announcement; stderr: ${output.stderr}`).then((match) => {
      service.port = Number(match[1]);
      service.origin = `http://127.0.0.1:${service.port}`;
    }),
    kill() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    },
    // The shell's own way to end it.
    async stop() {
      child.stdin.end('OV_SHUTDOWN\n');
      return exited;
    },
  };
  service.announced.catch(() => {});
  running.add(service);
  exited.then(() => running.delete(service));
  return service;
}

// Resolves once the service's standard error matches `pattern`.
export function stderrMatches(service, pattern) {
  return waitFor(() => pattern.test(service.output.stderr), service.exited, WAIT_DEADLINE_MS, () => `no ${pattern} on stderr: ${service.output.stderr}`);
}

// Resolves once the file holds `text`: for what the service writes after it has answered.
export function fileHolds(service, file, text) {
  const holds = () => {
    try {
      return readFileSync(file, 'utf8').includes(text);
    } catch {
      return false;
    }
  };
  return waitFor(holds, service.exited, WAIT_DEADLINE_MS, () => `${file} never held ${text}`);
}

// Polls a condition until it holds, the process ends, or the deadline passes.
function waitFor(condition, exited, deadlineMs, describe) {
  return new Promise((resolve, reject) => {
    let ended = false;
    exited.then(() => (ended = true));
    const started = Date.now();
    const poll = () => {
      const result = condition();
      if (result) return resolve(result);
      if (ended) return reject(new Error(`service ended: ${describe()}`));
      if (Date.now() - started > deadlineMs) return reject(new Error(`timed out: ${describe()}`));
      setTimeout(poll, 10);
    };
    poll();
  });
}

// An HTTP request with the path sent exactly as given (fetch would normalise it).
export function rawRequest(origin, { method = 'GET', path: target, headers = {}, body }) {
  return new Promise((resolve, reject) => {
    const request = http.request(`${origin}/`, { method, path: target, headers, agent: false }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () =>
        resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks).toString('utf8') }),
      );
    });
    request.setTimeout(WAIT_DEADLINE_MS, () => request.destroy(new Error(`no answer to ${method} ${target}`)));
    request.on('error', reject);
    request.end(body);
  });
}

export async function sendJson(origin, method, target, value, headers = {}) {
  const response = await fetch(origin + target, {
    method,
    headers: value === undefined ? headers : { 'Content-Type': 'application/json', ...headers },
    body: value === undefined ? undefined : JSON.stringify(value),
  });
  const text = await response.text();
  return { status: response.status, headers: response.headers, body: text === '' ? null : JSON.parse(text) };
}

// A line time `secondsAgo` before now, as the service writes them: line times must lie within a
// day of the service's clock.
export function recent(secondsAgo = 0) {
  return new Date(Date.now() - secondsAgo * 1000).toISOString();
}

// The saved presentation files of a data folder, beside the journal and the index.
export const presentationFiles = (names) => names.filter((name) => /^[0-9a-f-]{36}\.json$/.test(name)).sort();

// Reads the caption event stream as a listening page would, one event at a time.
export function listenToCaptions(origin) {
  const events = [];
  const waiting = [];
  let buffer = '';
  const deliver = () => {
    while (events.length > 0 && waiting.length > 0) waiting.shift().resolve(events.shift());
  };
  const request = http.get(`${origin}/api/captions/events`, { agent: false }, (response) => {
    response.setEncoding('utf8');
    response.on('data', (text) => {
      buffer += text;
      let end;
      while ((end = buffer.indexOf('\n\n')) >= 0) {
        const event = parseEvent(buffer.slice(0, end));
        buffer = buffer.slice(end + 2);
        if (event) events.push(event);
      }
      deliver();
    });
  });
  request.on('error', () => {});
  return {
    next() {
      return new Promise((resolve, reject) => {
        const timer = setTimeout(() => {
          waiting.splice(waiting.indexOf(waiter), 1);
          reject(new Error('no caption event arrived'));
        }, WAIT_DEADLINE_MS);
        const waiter = {
          resolve(event) {
            clearTimeout(timer);
            resolve(event);
          },
        };
        waiting.push(waiter);
        deliver();
      });
    },
    // The next event of this type, passing over others.
    async nextOfType(type) {
      for (;;) {
        const event = await this.next();
        if (event.type === type) return event;
      }
    },
    close: () => request.destroy(),
  };
}

function parseEvent(block) {
  let type = 'message';
  const data = [];
  for (const line of block.split('\n')) {
    if (line.startsWith('event: ')) type = line.slice(7);
    else if (line.startsWith('data: ')) data.push(line.slice(6));
  }
  return data.length === 0 ? null : { type, data: JSON.parse(data.join('\n')) };
}
