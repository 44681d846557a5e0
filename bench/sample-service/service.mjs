// The sample service as the shell starts it (the preload, the three settings, a clean
// environment), from any runtime folder, and the memory the kernel counts for it.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const ANNOUNCEMENT = /^Presentation computer: http:\/\/localhost:([0-9]+)\n/;
const ANNOUNCE_DEADLINE_MS = 60000;

export async function startService({ runtimeDir, node, dataDir }) {
  const preload = pathToFileURL(path.join(runtimeDir, 'desktop-runtime.mjs')).href;
  const script = path.join(runtimeDir, 'scripts', 'desktop-service.mjs');
  const env = { HOME: dataDir, STAGE_DATA_DIR: dataDir, STAGE_STATIC_DIR: path.join(runtimeDir, 'dist'), STAGE_PORT: '0' };
  const started = performance.now();
  const child = spawn(node, ['--import', preload, script], { cwd: runtimeDir, env, stdio: 'pipe' });
  let stdout = '';
  let stderr = '';
  child.stdout.setEncoding('utf8').on('data', (text) => (stdout += text));
  child.stderr.setEncoding('utf8').on('data', (text) => (stderr = (stderr + text).slice(-4000)));
  const exited = new Promise((resolve) => child.once('exit', (code, signal) => resolve({ code, signal })));
  const port = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no announcement; stderr: ${stderr}`)), ANNOUNCE_DEADLINE_MS);
    const check = () => {
      const match = ANNOUNCEMENT.exec(stdout);
      if (match) {
        clearTimeout(timer);
        child.stdout.off('data', check);
        resolve(Number(match[1]));
      }
    };
    child.stdout.on('data', check);
    exited.then(({ code, signal }) => reject(new Error(`ended (${code ?? signal}) before announcing: ${stderr}`)));
  });
  return {
    child,
    origin: `http://127.0.0.1:${port}`,
    announcedMs: performance.now() - started,
    exited,
    stderr: () => stderr,
    running: () => child.exitCode === null && child.signalCode === null,
    // Resident memory now and at its peak, in MiB.
    memory() {
      try {
        const status = readFileSync(`/proc/${child.pid}/status`, 'utf8');
        const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)?.[1] ?? NaN) / 1024;
        return { rss: field('VmRSS'), peak: field('VmHWM') };
      } catch {
        return { rss: NaN, peak: NaN };
      }
    },
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.stdin.end('OV_SHUTDOWN\n');
      const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
      await exited;
      clearTimeout(timer);
    },
  };
}

// A request with a JSON body (or none); { status, ms, body } where body is the text.
export function request(origin, method, target, value, headers = {}) {
  return new Promise((resolve, reject) => {
    const body = value === undefined ? undefined : Buffer.from(JSON.stringify(value));
    const started = performance.now();
    const req = http.request(origin + target, {
      method,
      agent: false,
      headers: body ? { 'Content-Type': 'application/json', 'Content-Length': body.length, ...headers } : headers,
    }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, ms: performance.now() - started, body: Buffer.concat(chunks).toString('utf8') }));
      res.on('error', reject);
    });
    req.on('error', reject);
    req.end(body);
  });
}
