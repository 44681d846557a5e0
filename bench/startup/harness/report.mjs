// The benchmark's table: per page, each row's runs, median, minimum and maximum (and, given
// an earlier run's figures, that run's median and the change), then ratios and the goals.
const PAGES = [
  ['sample', 'Sample service and its presenter page'],
  ['fixture', 'Fixture service and a small page'],
];

const MS = { unit: 'ms', scale: 1 };
const MIB = { unit: 'MiB', scale: 1 / 1024 };

const SECTIONS = [
  { title: 'Launch to first script of the page', ...MS, rows: [
    ['program', 'firstScript', 'this program (starts its service first)'],
    ['programSecond', 'firstScript', 'this program, second backend'],
    ['bare', 'firstScript', 'bare WebKitGTK window (service running)'],
    ['chromium', 'firstScript', 'Chromium app mode (service running)'],
    ['programWarm', 'firstScript', 'this program, second start in the same home'],
    ['chromiumWarm', 'firstScript', 'Chromium app mode, second start, same profile'],
    ['service', 'announcement', 'service alone: launch to announcement'],
    ['program', 'serviceListening', 'this program: launch to service listening'],
    ['program', 'listeningToFirstScript', 'this program: service listening to first script'],
    ['programWarm', 'serviceListening', 'second start: launch to service listening'],
    ['programWarm', 'listeningToFirstScript', 'second start: service listening to first script'],
  ] },
  { title: 'Launch to page shown: load event + a frame', ...MS, rows: [
    ['program', 'shown', 'this program'],
    ['programSecond', 'shown', 'this program, second backend'],
    ['bare', 'shown', 'bare WebKitGTK window (service running)'],
    ['chromium', 'shown', 'Chromium app mode (service running)'],
    ['programWarm', 'shown', 'this program, second start in the same home'],
    ['chromiumWarm', 'shown', 'Chromium app mode, second start, same profile'],
  ] },
  { title: 'Close to exit', ...MS, rows: [
    ['program', 'closeToExit', 'this program: close request to its exit'],
    ['program', 'closeToServiceEnd', 'its service: close request to its end'],
    ['program', 'exitAfterServiceEnd', 'program exit after service end, per run'],
    ['programSecond', 'closeToExit', 'second backend: close request to its exit'],
    ['service', 'shutdownToEnd', 'service alone: shutdown line to its end'],
  ] },
  { title: 'Memory once the page is shown, PSS', ...MIB, rows: [
    ['program', 'pssOwn', 'this program: its own process'],
    ['program', 'pssTree', 'this program: its tree (WebKit, service)'],
    ['program', 'pssService', 'this program: its service'],
    ['programSecond', 'pssOwn', 'second backend: its own process'],
    ['programSecond', 'pssTree', 'second backend: its tree (WebKit, service)'],
    ['bare', 'pssOwn', 'bare WebKitGTK window: its own process'],
    ['bare', 'pssTree', 'bare WebKitGTK window: its tree (WebKit)'],
    ['bare', 'pssTreeWithService', 'bare WebKitGTK window: tree + service'],
    ['chromium', 'pssOwn', 'Chromium app mode: browser process'],
    ['chromium', 'pssTree', 'Chromium app mode: its tree'],
    ['chromium', 'pssTreeWithService', 'Chromium app mode: tree + service'],
  ] },
  { title: 'Memory once the page is shown, private (USS)', ...MIB, rows: [
    ['program', 'ussOwn', 'this program: its own process'],
    ['programSecond', 'ussOwn', 'second backend: its own process'],
    ['bare', 'ussOwn', 'bare WebKitGTK window: its own process'],
    ['chromium', 'ussOwn', 'Chromium app mode: browser process'],
  ] },
  { title: 'Recovery of this program, from the kill', ...MS, rows: [
    ['program', 'serviceKilledToListening', 'service killed to new service listening'],
    ['program', 'serviceKilledToConnected', "service killed to page's event stream open again"],
    ['program', 'webProcessKilledToFirstScript', "web process killed to page's first script again"],
  ] },
];

const LABEL_WIDTH = 50;
const NUMBER_WIDTH = 9;
const PAGE_COLUMN_WIDTH = 24;

const number = (value, digits = 1) => (value === undefined ? '-' : value.toFixed(digits)).padStart(NUMBER_WIDTH);

function change(now, before) {
  if (now === undefined || before === undefined || before === 0) return '-'.padStart(NUMBER_WIDTH);
  const percent = (100 * (now - before)) / before;
  return `${percent >= 0 ? '+' : ''}${percent.toFixed(1)}%`.padStart(NUMBER_WIDTH);
}

function sectionLines(section, samples, baseline) {
  const columns = ['runs', 'median', 'min', 'max', ...(baseline ? ['before', 'change'] : [])];
  const lines = [`${`${section.title} (${section.unit})`.padEnd(LABEL_WIDTH + 2)}${columns.map((c) => c.padStart(c === 'runs' ? 5 : NUMBER_WIDTH)).join('')}`];
  for (const [page, pageTitle] of PAGES) {
    lines.push(`  ${pageTitle}`);
    for (const [contender, metric, label] of section.rows) {
      const summary = samples.summary(page, contender, metric);
      if (!summary) continue;
      const scaled = (value) => (value === undefined ? undefined : value * section.scale);
      const before = scaled(baseline?.median(page, contender, metric));
      let line = `    ${label.padEnd(LABEL_WIDTH - 2)}${String(summary.runs).padStart(5)}`;
      line += [summary.median, summary.min, summary.max].map((value) => number(scaled(value))).join('');
      if (baseline) line += number(before) + change(scaled(summary.median), before);
      lines.push(line);
    }
  }
  return lines;
}

function pageTable(title, rows, samples) {
  const lines = [`${title.padEnd(LABEL_WIDTH + 2)}${PAGES.map(([page]) => page.padStart(PAGE_COLUMN_WIDTH)).join('')}`];
  for (const [label, text] of rows) {
    lines.push(`  ${label.padEnd(LABEL_WIDTH)}${PAGES.map(([page]) => (text(samples, page) ?? '-').padStart(PAGE_COLUMN_WIDTH)).join('')}`);
  }
  return lines;
}

function ratio(samples, page, [contenderA, metricA], [contenderB, metricB]) {
  const a = samples.median(page, contenderA, metricA);
  const b = samples.median(page, contenderB, metricB);
  return a === undefined || b === undefined ? undefined : `${(a / b).toFixed(2)}x`;
}

const RATIOS = [
  ['first script: program / bare window', (s, p) => ratio(s, p, ['program', 'firstScript'], ['bare', 'firstScript'])],
  ['first script: program / Chromium', (s, p) => ratio(s, p, ['program', 'firstScript'], ['chromium', 'firstScript'])],
  ['first script: bare window / Chromium', (s, p) => ratio(s, p, ['bare', 'firstScript'], ['chromium', 'firstScript'])],
  ['page shown: program / bare window', (s, p) => ratio(s, p, ['program', 'shown'], ['bare', 'shown'])],
  ['page shown: program / Chromium', (s, p) => ratio(s, p, ['program', 'shown'], ['chromium', 'shown'])],
  ['page shown, second start: program / Chromium', (s, p) => ratio(s, p, ['programWarm', 'shown'], ['chromiumWarm', 'shown'])],
  ['page shown: second backend / program', (s, p) => ratio(s, p, ['programSecond', 'shown'], ['program', 'shown'])],
  ['tree PSS: second backend / program', (s, p) => ratio(s, p, ['programSecond', 'pssTree'], ['program', 'pssTree'])],
  ['own PSS: program / bare window', (s, p) => ratio(s, p, ['program', 'pssOwn'], ['bare', 'pssOwn'])],
  ['own USS: program / bare window', (s, p) => ratio(s, p, ['program', 'ussOwn'], ['bare', 'ussOwn'])],
  ['tree PSS: program / bare window + service', (s, p) => ratio(s, p, ['program', 'pssTree'], ['bare', 'pssTreeWithService'])],
  ['tree PSS: program / Chromium + service', (s, p) => ratio(s, p, ['program', 'pssTree'], ['chromium', 'pssTreeWithService'])],
];

const verdict = (met) => (met ? 'met' : 'NOT met');

function signed(value) {
  const text = value.toFixed(1);
  return Number(text) >= 0 ? `+${text.replace('-', '')}` : text;
}

function withMedians(samples, page, keys, text) {
  const medians = keys.map(([contender, metric]) => samples.median(page, contender, metric));
  return medians.includes(undefined) ? undefined : text(...medians);
}

// The first contender's median at most the second's.
const atMost = (samples, page, first, second) => withMedians(samples, page, [first, second],
  (a, b) => `${(a / b).toFixed(2)}x ${verdict(a <= b)}`);

const underOneSecond = (samples, page, metric) => withMedians(samples, page, [['program', metric]],
  (time) => `${time.toFixed(0)} ms ${verdict(time < 1000)}`);

const GOALS = [
  ['first script <= 1.00 x bare window', (s, p) => atMost(s, p, ['program', 'firstScript'], ['bare', 'firstScript'])],
  ['page shown <= 1.00 x Chromium', (s, p) => atMost(s, p, ['program', 'shown'], ['chromium', 'shown'])],
  ['page shown, second start <= 1.00 x Chromium', (s, p) => atMost(s, p, ['programWarm', 'shown'], ['chromiumWarm', 'shown'])],
  ['first script < Chromium + service start', (s, p) => withMedians(s, p, [['program', 'firstScript'], ['chromium', 'firstScript'], ['service', 'announcement']],
    (program, chromium, service) => `${program.toFixed(0)} vs ${(chromium + service).toFixed(0)} ${verdict(program < chromium + service)}`)],
  ['close to exit <= service end + 10 ms', (s, p) => withMedians(s, p, [['program', 'exitAfterServiceEnd']],
    (after) => `${signed(after)} ms ${verdict(after <= 10)}`)],
  ['service killed to listening again < 1 s', (s, p) => underOneSecond(s, p, 'serviceKilledToListening')],
  ['service killed to event stream open again < 1 s', (s, p) => underOneSecond(s, p, 'serviceKilledToConnected')],
  ['own PSS <= bare window process + 10 MiB', (s, p) => withMedians(s, p, [['program', 'pssOwn'], ['bare', 'pssOwn']],
    (program, bare) => `${signed((program - bare) / 1024)} MiB ${verdict(program - bare <= 10 * 1024)}`)],
];

export function formatReport({ header, samples, baseline, notes }) {
  const lines = [...header, ''];
  for (const section of SECTIONS) lines.push(...sectionLines(section, samples, baseline), '');
  lines.push(...pageTable('Ratios of medians', RATIOS, samples), '');
  lines.push(...pageTable('Goals (medians; reported, not asserted)', GOALS, samples));
  if (notes.length > 0) lines.push('', 'Notes:', ...notes.map((note) => `  ${note}`));
  return `${lines.join('\n')}\n`;
}
