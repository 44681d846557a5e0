// The start-up benchmark: this program against a bare WebKitGTK window and Chromium's app
// mode, on the sample service and on a fixture service, interleaved in rounds on a private
// display. Progress goes to standard error, the table to standard output.
//
//   node run.mjs --build DIR [--second-backend DIR] [--runs N] [--chromium PATH] [--json FILE] [--compare FILE]
//
// --second-backend names a build tree of the program on its other window-shell backend, which
// then runs as one more contender.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { sleep } from './clock.mjs';
import {
  runBareWindow, runChromium, runChromiumWarm, runProgram, runProgramWarm, runServiceAlone, startRunningService,
} from './contenders.mjs';
import { startDisplay } from './display.mjs';
import { layPrefix } from './prefix.mjs';
import { startProbeServer } from './probe-server.mjs';
import { killEverything, run, stopChild } from './processes.mjs';
import { formatReport } from './report.mjs';
import { Samples } from './samples.mjs';
import { sendShutdown } from './service.mjs';

const PAGE_KINDS = ['sample', 'fixture'];
// Lets the processes of one run leave the machine before the next starts.
const PAUSE_BETWEEN_RUNS_MS = 250;
// No accessibility bus here, said the way of each toolkit (GTK 3, GTK 4, WebKitGTK 6.0's
// sandbox), so that neither backend spends time looking for one.
const BASE_ENV = {
  PATH: '/usr/local/bin:/usr/bin:/bin', LANG: 'C.UTF-8', NO_AT_BRIDGE: '1', GTK_A11Y: 'none', WEBKIT_A11Y_BUS_ADDRESS: '',
};

function readOptions() {
  const { values } = parseArgs({
    options: {
      build: { type: 'string' },
      'second-backend': { type: 'string' },
      runs: { type: 'string', default: '11' },
      chromium: { type: 'string' },
      json: { type: 'string' },
      compare: { type: 'string' },
    },
  });
  if (!values.build) throw new Error('--build DIR is required');
  const runs = Number(values.runs);
  if (!Number.isInteger(runs) || runs < 1) throw new Error('--runs takes a whole number of at least 1');
  return { ...values, runs };
}

const loadAverage = () => os.loadavg().map((load) => load.toFixed(2)).join(' ');

async function versions(chromium) {
  const first = async (command, args) => (await run(command, args, BASE_ENV)).stdout.split('\n')[0].trim();
  return {
    webkitgtk: await first('pkg-config', ['--modversion', 'webkit2gtk-4.1']),
    webkitgtk6: await first('pkg-config', ['--modversion', 'webkitgtk-6.0']),
    chromium: chromium ? await first(chromium, ['--version']) : 'not run',
  };
}

// The window-shell backend a build tree was configured with.
function backendOf(build) {
  const cache = readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  return /^CORVEL_SHELL:\w+=(\w+)$/m.exec(cache)?.[1] ?? 'gtk3';
}

function contendersOf(options) {
  return [
    ['program', runProgram],
    ['programWarm', runProgramWarm],
    ...(options['second-backend'] ? [['programSecond', (context, page) => runProgram(context, page.second)]] : []),
    ['bare', runBareWindow],
    ...(options.chromium ? [['chromium', runChromium], ['chromiumWarm', runChromiumWarm]] : []),
    ['service', runServiceAlone],
  ];
}

function prefixOf(context, options, kind, build, name) {
  return layPrefix({
    dir: path.join(context.workDir, `${name}-${kind}`),
    kind,
    program: path.join(build, 'bin', 'orvanta-captions-corvel-preview'),
    sampleDir: path.join(options.build, 'share', 'orvanta-captions-corvel-preview', 'runtime'),
    probePort: context.probes.port,
  });
}

async function preparePages(context, options) {
  const pages = {};
  for (const kind of PAGE_KINDS) {
    const prefix = prefixOf(context, options, kind, options.build, 'prefix');
    const secondBuild = options['second-backend'];
    pages[kind] = { prefix, running: await startRunningService(context, prefix) };
    if (secondBuild) pages[kind].second = { prefix: prefixOf(context, options, kind, secondBuild, 'second-backend') };
  }
  return pages;
}

// Round 0 warms the machine's caches and is not counted.
async function runRounds(context, pages, options, failures) {
  const samples = new Samples();
  for (let round = 0; round <= options.runs; round += 1) {
    for (const kind of PAGE_KINDS) {
      for (const [name, runOnce] of contendersOf(options)) {
        try {
          const record = await runOnce(context, pages[kind]);
          if (round > 0) samples.add(kind, name, record);
        } catch (error) {
          // A run that failed in one measurement keeps the figures of the others.
          if (round > 0 && error.figures) samples.add(kind, name, error.figures);
          failures.push(`${name} on the ${kind} page, round ${round}: ${error.message.split('\n')[0]}`);
          process.stderr.write(`failed: ${name} on the ${kind} page, round ${round}: ${error.message}\n`);
        }
        await sleep(PAUSE_BETWEEN_RUNS_MS);
      }
    }
    process.stderr.write(`${round === 0 ? 'warm-up round' : `round ${round}/${options.runs}`} done, load average ${loadAverage()}\n`);
  }
  return samples;
}

async function stopRunningServices(pages) {
  for (const { running } of Object.values(pages)) {
    sendShutdown(running.child);
    await stopChild(running.child, 'SIGKILL', 5000);
  }
}

async function main() {
  const options = readOptions();
  const workDir = mkdtempSync(path.join(os.tmpdir(), 'corvel-startup-bench-'));
  process.on('exit', () => {
    killEverything();
    rmSync(workDir, { recursive: true, force: true });
  });
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) process.on(signal, () => process.exit(130));

  const startedAt = new Date().toISOString();
  const loadAtStart = loadAverage();
  const versionsUsed = await versions(options.chromium);
  const display = await startDisplay(BASE_ENV);
  const probes = await startProbeServer();
  const context = {
    workDir,
    probes,
    displayEnv: display.env,
    bareWindow: path.join(options.build, 'bench', 'startup', 'bare_webkit_window'),
    chromium: options.chromium,
  };
  const pages = await preparePages(context, options);
  const failures = [];
  const samples = await runRounds(context, pages, options, failures);
  await stopRunningServices(pages);
  await display.stop();
  probes.close();

  const header = [
    `Start-up benchmark, ${startedAt}: ${options.runs} counted runs of each contender after one warm-up, interleaved`,
    `Machine: ${os.cpus().length} cores; load average (1, 5, 15 min) ${loadAtStart} at start, ${loadAverage()} at end`,
    `Versions: Node.js ${process.version}, WebKitGTK ${versionsUsed.webkitgtk} (4.1) and ${versionsUsed.webkitgtk6} (6.0), ${versionsUsed.chromium}`,
    `Window-shell backend of this program: ${backendOf(options.build)}${
      options['second-backend'] ? `; of its second backend: ${backendOf(options['second-backend'])}` : ''}`,
  ];
  const notes = [...failures.map((failure) => `failed run: ${failure}`)];
  if (!options.chromium) notes.push('Chromium app mode was not run: chromium is not installed.');
  const baseline = options.compare ? new Samples(JSON.parse(readFileSync(options.compare, 'utf8')).samples) : undefined;
  process.stdout.write(formatReport({ header, samples, baseline, notes }));
  if (options.json) {
    writeFileSync(options.json, `${JSON.stringify({ startedAt, header, samples: samples.samples, failures }, null, 1)}\n`);
  }
}

main().catch((error) => {
  process.stderr.write(`start-up benchmark: ${error.stack}\n`);
  process.exit(1);
});
