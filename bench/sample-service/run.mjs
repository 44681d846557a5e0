// The sample caption service under load: how long a new listener waits for a large session,
// how long the list of saved presentations takes (and what memory it costs) with many large
// presentations, how an event reaches many listeners, and what listeners that never read cost.
// It prints a table and, with --json, saves the figures.
//
//   node bench/sample-service/run.mjs [--runtime DIR] [--node PATH] [--json FILE]
//     [--only snapshot,list,fanout,stalled] [--listeners 500] [--stalled 200]
//     [--presentations 1000] [--list-line-length 80] [--data-cache DIR]
import { spawn } from 'node:child_process';
import net from 'node:net';
import { randomUUID } from 'node:crypto';
import { existsSync } from 'node:fs';
import { link, mkdir, mkdtemp, readdir, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { listen } from './listeners.mjs';
import { request, startService } from './service.mjs';

const { values: options } = parseArgs({
  options: {
    runtime: { type: 'string', default: fileURLToPath(new URL('../../sample-runtime/', import.meta.url)) },
    node: { type: 'string' },
    json: { type: 'string' },
    only: { type: 'string', default: 'snapshot,list,fanout,stalled' },
    listeners: { type: 'string', default: '500' },
    stalled: { type: 'string', default: '200' },
    presentations: { type: 'string', default: '1000' },
    'list-line-length': { type: 'string', default: '80' },
    'data-cache': { type: 'string', default: os.tmpdir() },
  },
});
const runtimeDir = path.resolve(options.runtime);
const node = options.node ?? (existsSync(path.join(runtimeDir, 'node')) ? path.join(runtimeDir, 'node') : process.execPath);
const SESSION_LINES = 10000;
const SESSION_LINE_LENGTH = 500;
const WAIT_MS = 180000;

const log = (text) => process.stderr.write(`${text}\n`);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value) => (Number.isFinite(value) ? `${value.toFixed(value < 10 ? 1 : 0)} ms` : 'n/a');
const mib = (value) => (Number.isFinite(value) ? `${Math.round(value)} MiB` : 'n/a');

// Finished lines of a session, timed over the last minutes so any service takes them.
function sessionLines(count, length) {
  const start = Date.now() - count * 50;
  const words = 'the speaker turns to the next slide and explains why the figures matter here '.repeat(Math.ceil(length / 70) + 1);
  return Array.from({ length: count }, (_, index) => {
    const prefix = `${index}: `;
    return { text: (prefix + words.slice(index % 40)).slice(0, length).trimEnd().padEnd(length, '.'), at: new Date(start + index * 50).toISOString() };
  });
}

function within(promise, limit, what) {
  let timer;
  return Promise.race([
    promise,
    new Promise((_, reject) => (timer = setTimeout(() => reject(new Error(`${what} took over ${limit} ms`)), limit))),
  ]).finally(() => clearTimeout(timer));
}

async function temporaryDataDir() {
  return mkdtemp(path.join(os.tmpdir(), 'corvel-bench-service-'));
}

// A new listener's wait for a session of 10,000 lines of 500 characters.
async function benchSnapshot() {
  const dataDir = await temporaryDataDir();
  const service = await startService({ runtimeDir, node, dataDir });
  try {
    const lines = sessionLines(SESSION_LINES, SESSION_LINE_LENGTH);
    const loaded = await request(service.origin, 'PUT', '/api/captions', { lines });
    if (loaded.status >= 300) throw new Error(`the session was refused: ${loaded.status} ${loaded.body.slice(0, 200)}`);
    const times = [];
    const failures = [];
    for (let run = 0; run < 5; run += 1) {
      const listener = listen(service.origin);
      const started = performance.now();
      const event = await within(listener.next('snapshot'), WAIT_MS, 'the snapshot');
      const elapsed = performance.now() - started;
      if (event) times.push(elapsed);
      else failures.push(`cut off after ${(listener.received() / 1048576).toFixed(2)} MiB, ${Math.round(elapsed)} ms`);
      listener.close();
    }
    return {
      sessionBytes: JSON.stringify({ lines }).length,
      medianMs: times.length ? median(times) : NaN,
      minMs: times.length ? Math.min(...times) : NaN,
      maxMs: times.length ? Math.max(...times) : NaN,
      delivered: times.length,
      failures,
      memory: service.memory(),
    };
  } finally {
    await service.stop();
    await rm(dataDir, { recursive: true, force: true });
  }
}

// Saved presentations as one JSON file each, as every version of the service wrote them,
// made once and kept for later runs.
async function presentationFiles(count, lineCount, lineLength) {
  const dir = path.join(options['data-cache'], `corvel-bench-presentations-${count}x${lineCount}x${lineLength}`);
  const marker = path.join(dir, '.complete');
  if (existsSync(marker)) return dir;
  log(`Writing ${count} presentations of ${lineCount} lines to ${dir} (once)...`);
  await rm(dir, { recursive: true, force: true });
  await mkdir(dir, { recursive: true });
  const idPlaceholder = '00000000-0000-4000-8000-000000000000';
  const titlePlaceholder = 'TITLE-PLACEHOLDER';
  const lines = sessionLines(lineCount, lineLength);
  const template = JSON.stringify({ id: idPlaceholder, title: titlePlaceholder, createdAt: lines[0].at, updatedAt: 'UPDATED-PLACEHOLDER', lines }, null, 2) + '\n';
  for (let index = 0; index < count; index += 1) {
    const id = randomUUID();
    const updatedAt = new Date(Date.now() - index * 60000).toISOString();
    const text = template.replace(idPlaceholder, id).replace(titlePlaceholder, `Presentation ${index}`).replace('UPDATED-PLACEHOLDER', updatedAt);
    await writeFile(path.join(dir, `${id}.json`), text);
  }
  await writeFile(marker, '');
  return dir;
}

async function listOnce(service, expected) {
  const response = await within(request(service.origin, 'GET', '/api/presentations'), WAIT_MS, 'a list');
  if (response.status !== 200) throw new Error(`the list answered ${response.status}: ${response.body.slice(0, 200)}`);
  const count = JSON.parse(response.body).length;
  if (count !== expected) throw new Error(`the list holds ${count} presentations, not ${expected}`);
  return response.ms;
}

// The list of saved presentations: the first after a start on files an earlier version left,
// later ones, eight at once, and the first after a restart; and the service's memory.
async function benchList() {
  const count = Number(options.presentations);
  const source = await presentationFiles(count, SESSION_LINES, Number(options['list-line-length']));
  const dataDir = await temporaryDataDir();
  // Links, so every run starts from the same files and nothing a run writes reaches them.
  for (const name of await readdir(source)) if (name.endsWith('.json')) await link(path.join(source, name), path.join(dataDir, name));
  const result = { presentations: count, lineCount: SESSION_LINES, lineLength: Number(options['list-line-length']) };
  let service;
  try {
    service = await startService({ runtimeDir, node, dataDir });
    result.announcedMs = service.announcedMs;
    result.firstMs = await listOnce(service, count);
    result.afterFirst = service.memory();
    const times = [];
    const started = performance.now();
    while (times.length < 20 && (times.length < 3 || performance.now() - started < 20000)) times.push(await listOnce(service, count));
    result.laterMedianMs = median(times);
    result.laterRuns = times.length;
    const concurrentStart = performance.now();
    await Promise.all(Array.from({ length: 8 }, () => listOnce(service, count)));
    result.eightAtOnceMs = performance.now() - concurrentStart;
    result.memory = service.memory();
    await service.stop();
    service = await startService({ runtimeDir, node, dataDir });
    result.restartAnnouncedMs = service.announcedMs;
    result.afterRestartMs = await listOnce(service, count);
    result.afterRestartMemory = service.memory();
  } catch (error) {
    result.error = `${error.message}${service && !service.running() ? ` (service ended: ${service.stderr().trim().split('\n').slice(-3).join(' | ')})` : ''}`;
    if (service) result.memory ??= service.memory();
  } finally {
    await service?.stop();
    await rm(dataDir, { recursive: true, force: true });
  }
  return result;
}

// Many listeners: a finished line, then a replacement of the transcript by 10,000 lines of
// 500 characters; meanwhile another process's small requests measure whether the service
// still answers.
async function benchFanout() {
  const count = Number(options.listeners);
  const dataDir = await temporaryDataDir();
  const service = await startService({ runtimeDir, node, dataDir });
  const listeners = [];
  try {
    for (let index = 0; index < count; index += 1) listeners.push(listen(service.origin));
    await within(Promise.all(listeners.map((listener) => listener.next('snapshot'))), WAIT_MS, 'the first snapshots');
    const before = service.memory();

    const lineTimes = [];
    for (let run = 0; run < 5; run += 1) {
      const arrived = listeners.map((listener) => listener.next('line'));
      const started = performance.now();
      const answer = await request(service.origin, 'POST', '/api/captions/lines', { text: `Line ${run} for everyone.` });
      if (answer.status !== 201) throw new Error(`a line was refused: ${answer.status}`);
      await within(Promise.all(arrived), WAIT_MS, 'a line to every listener');
      lineTimes.push(performance.now() - started);
    }

    const lines = sessionLines(SESSION_LINES, SESSION_LINE_LENGTH);
    const arrived = listeners.map((listener) => listener.next('snapshot').then((event) => ({ event, at: performance.now() })));
    const probe = spawn(process.execPath, [fileURLToPath(new URL('./probe.mjs', import.meta.url)), service.origin], { stdio: ['pipe', 'pipe', 'inherit'] });
    let probeOutput = '';
    probe.stdout.setEncoding('utf8').on('data', (text) => (probeOutput += text));
    const probeEnded = new Promise((resolve) => probe.once('exit', resolve));
    await new Promise((resolve) => setTimeout(resolve, 200));
    const started = performance.now();
    const answer = await request(service.origin, 'PUT', '/api/captions', { lines });
    const answeredMs = performance.now() - started;
    const results = await within(Promise.all(arrived), WAIT_MS, 'the replacement to every listener');
    const allMs = Math.max(...results.map(({ at }) => at)) - started;
    probe.stdin.end();
    await probeEnded;
    const slowestProbe = Number(probeOutput);
    const delivered = results.filter(({ event }) => event).length;
    await new Promise((resolve) => setTimeout(resolve, 3000));
    return {
      listeners: count,
      lineMedianMs: median(lineTimes),
      replaceStatus: answer.status,
      replaceAnsweredMs: answeredMs,
      replaceAllMs: allMs,
      delivered,
      cutOff: count - delivered,
      slowestProbeMs: slowestProbe,
      memoryBefore: before,
      memoryAfter: service.memory(),
    };
  } finally {
    for (const listener of listeners) listener.close();
    await service.stop();
    await rm(dataDir, { recursive: true, force: true });
  }
}

// A listener that asks for the event stream and never reads a byte of it.
function stalledListener(port) {
  const socket = net.connect({ host: '127.0.0.1', port });
  socket.on('error', () => {});
  socket.write(`GET /api/captions/events HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\n\r\n`);
  socket.pause();
  return socket;
}

// Listeners that never read, each connecting after the session changed (a line), so each is
// sent a snapshot of its own: the service's memory while they hang on and once they have left,
// and how long a finished line takes meanwhile.
async function benchStalled() {
  const count = Number(options.stalled);
  const dataDir = await temporaryDataDir();
  const service = await startService({ runtimeDir, node, dataDir });
  const sockets = [];
  try {
    // Room for a line per listener and one more.
    const lines = sessionLines(SESSION_LINES - count - 1, SESSION_LINE_LENGTH);
    const loaded = await request(service.origin, 'PUT', '/api/captions', { lines });
    if (loaded.status >= 300) throw new Error(`the session was refused: ${loaded.status}`);
    const port = Number(new URL(service.origin).port);
    const before = service.memory();
    const lineTimes = [];
    for (let index = 0; index < count; index += 1) {
      sockets.push(stalledListener(port));
      const answer = await request(service.origin, 'POST', '/api/captions/lines', { text: `Line ${index} while they wait.` });
      if (answer.status !== 201) throw new Error(`a line was refused: ${answer.status} ${answer.body.slice(0, 200)}`);
      lineTimes.push(answer.ms);
    }
    await new Promise((resolve) => setTimeout(resolve, 3000));
    const during = service.memory();
    const lineAfter = await request(service.origin, 'POST', '/api/captions/lines', { text: 'One more, with all of them waiting.' });
    for (const socket of sockets) socket.destroy();
    await new Promise((resolve) => setTimeout(resolve, 3000));
    return {
      listeners: count,
      sessionBytes: JSON.stringify({ lines }).length,
      lineMedianMs: median(lineTimes),
      lineMaxMs: Math.max(...lineTimes),
      lineAfterMs: lineAfter.ms,
      memoryBefore: before,
      memoryDuring: during,
      memoryAfter: service.memory(),
    };
  } finally {
    for (const socket of sockets) socket.destroy();
    await service.stop();
    await rm(dataDir, { recursive: true, force: true });
  }
}

async function main() {
  const only = new Set(options.only.split(','));
  const figures = { runtime: runtimeDir, node, date: new Date().toISOString() };
  log(`Sample service benchmark on ${runtimeDir}`);
  if (only.has('snapshot')) {
    log('Snapshot of 10,000 lines to a new listener...');
    figures.snapshot = await benchSnapshot().catch((error) => ({ error: error.message }));
  }
  if (only.has('list')) {
    log(`List of ${options.presentations} presentations...`);
    figures.list = await benchList().catch((error) => ({ error: error.message }));
  }
  if (only.has('fanout')) {
    log(`Events to ${options.listeners} listeners...`);
    figures.fanout = await benchFanout().catch((error) => ({ error: error.message }));
  }
  if (only.has('stalled')) {
    log(`${options.stalled} listeners that never read...`);
    figures.stalled = await benchStalled().catch((error) => ({ error: error.message }));
  }
  report(figures);
  if (options.json) await writeFile(options.json, JSON.stringify(figures, null, 2) + '\n');
}

function report({ snapshot, list, fanout, stalled }) {
  const rows = [];
  if (snapshot) {
    if (snapshot.error) rows.push(['snapshot, 10,000 lines of 500 characters', `failed: ${snapshot.error}`]);
    else {
      rows.push([`snapshot to a new listener (${(snapshot.sessionBytes / 1048576).toFixed(1)} MiB), median of 5`, snapshot.delivered ? `${ms(snapshot.medianMs)} (${ms(snapshot.minMs)}–${ms(snapshot.maxMs)})` : 'never arrived']);
      for (const failure of snapshot.failures) rows.push(['  a listener', failure]);
      rows.push(['  service memory (RSS, peak)', `${mib(snapshot.memory.rss)}, ${mib(snapshot.memory.peak)}`]);
    }
  }
  if (list) {
    const what = `${list.presentations} presentations of ${list.lineCount} lines (${list.lineLength} characters)`;
    rows.push([`list of ${what}`, '']);
    if (list.announcedMs !== undefined) rows.push(['  start to announcement', ms(list.announcedMs)]);
    if (list.firstMs !== undefined) rows.push(['  first list after the start', ms(list.firstMs)]);
    if (list.afterFirst) rows.push(['  service memory after it (RSS, peak)', `${mib(list.afterFirst.rss)}, ${mib(list.afterFirst.peak)}`]);
    if (list.laterMedianMs !== undefined) rows.push([`  later lists, median of ${list.laterRuns}`, ms(list.laterMedianMs)]);
    if (list.eightAtOnceMs !== undefined) rows.push(['  eight lists at once, all answered', ms(list.eightAtOnceMs)]);
    if (list.memory) rows.push(['  service memory (RSS, peak)', `${mib(list.memory.rss)}, ${mib(list.memory.peak)}`]);
    if (list.afterRestartMs !== undefined) rows.push(['  first list after a restart', `${ms(list.afterRestartMs)} (announced after ${ms(list.restartAnnouncedMs)})`]);
    if (list.afterRestartMemory) rows.push(['  service memory after a restart and a list (RSS, peak)', `${mib(list.afterRestartMemory.rss)}, ${mib(list.afterRestartMemory.peak)}`]);
    if (list.error) rows.push(['  failed', list.error]);
  }
  if (fanout) {
    if (fanout.error) rows.push([`events to ${options.listeners} listeners`, `failed: ${fanout.error}`]);
    else {
      rows.push([`events to ${fanout.listeners} listeners`, '']);
      rows.push(['  a finished line to all, median of 5', ms(fanout.lineMedianMs)]);
      rows.push(['  transcript replaced (10,000 lines of 500): answered', `${ms(fanout.replaceAnsweredMs)} (status ${fanout.replaceStatus})`]);
      rows.push(['  … every listener served (received or cut off)', `${ms(fanout.replaceAllMs)}; ${fanout.delivered} received, ${fanout.cutOff} cut off`]);
      rows.push(['  slowest answer to another request meanwhile', ms(fanout.slowestProbeMs)]);
      rows.push(['  service memory before, 3 s after (RSS)', `${mib(fanout.memoryBefore.rss)}, ${mib(fanout.memoryAfter.rss)} (peak ${mib(fanout.memoryAfter.peak)})`]);
    }
  }
  if (stalled) {
    if (stalled.error) rows.push([`${options.stalled} listeners that never read`, `failed: ${stalled.error}`]);
    else {
      rows.push([`${stalled.listeners} listeners that never read, a ${(stalled.sessionBytes / 1048576).toFixed(1)} MiB session changing between them`, '']);
      rows.push(['  a finished line meanwhile, median and slowest', `${ms(stalled.lineMedianMs)}, ${ms(stalled.lineMaxMs)}; with all waiting ${ms(stalled.lineAfterMs)}`]);
      rows.push(['  service memory before, with them, 3 s after they left (RSS)', `${mib(stalled.memoryBefore.rss)}, ${mib(stalled.memoryDuring.rss)}, ${mib(stalled.memoryAfter.rss)} (peak ${mib(stalled.memoryAfter.peak)})`]);
    }
  }
  const width = Math.max(...rows.map(([name]) => name.length));
  console.log('Sample service');
  for (const [name, value] of rows) console.log(`  ${name.padEnd(width)}  ${value}`);
}

await main();
