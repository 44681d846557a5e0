// Temporary install prefixes of the program: <prefix>/bin/<program> and its resource
// directory <prefix>/share/<program>/runtime, where the runtime is the sample service or the
// fixture service, each with the probe loaded first and the page's report script injected.
import { copyFileSync, cpSync, linkSync, mkdirSync, readFileSync, realpathSync, symlinkSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const PROGRAM = 'orvanta-captions-corvel-preview';
const RUNTIME_FILES = new URL('../runtime-files/', import.meta.url);
const REPORT_SCRIPT = 'bench-report.js';

const runtimeFile = (name) => new URL(name, RUNTIME_FILES);

// The resource directory is found from the real executable, so it must be a file of its own
// here, not a symbolic link to the build tree's.
function placeProgram(program, binDir) {
  const target = path.join(binDir, PROGRAM);
  try {
    linkSync(program, target);
  } catch {
    copyFileSync(program, target);
  }
  return target;
}

function withReportScript(html) {
  const head = /<head[^>]*>/i.exec(html);
  if (!head) throw new Error('the page has no <head> to put the report script in');
  const at = head.index + head[0].length;
  return `${html.slice(0, at)}\n  <script src="/${REPORT_SCRIPT}"></script>${html.slice(at)}`;
}

function writeDist(distDir, pageHtml) {
  writeFileSync(path.join(distDir, 'index.html'), withReportScript(pageHtml));
  copyFileSync(runtimeFile(REPORT_SCRIPT), path.join(distDir, REPORT_SCRIPT));
}

// The runtime's preload: the probe first, then the service's own preload if it has one.
function writePreload(runtimeDir, probePort, ownPreload) {
  copyFileSync(runtimeFile('bench-probe.mjs'), path.join(runtimeDir, 'bench-probe.mjs'));
  writeFileSync(path.join(runtimeDir, 'bench-probe.json'), JSON.stringify({ port: probePort }));
  const imports = ["import './bench-probe.mjs';"];
  if (ownPreload) {
    copyFileSync(ownPreload, path.join(runtimeDir, 'service-preload.mjs'));
    imports.push("import './service-preload.mjs';");
  }
  writeFileSync(path.join(runtimeDir, 'desktop-runtime.mjs'), `${imports.join('\n')}\n`);
}

function sampleRuntime(runtimeDir, sampleDir) {
  cpSync(path.join(sampleDir, 'scripts'), path.join(runtimeDir, 'scripts'), { recursive: true, dereference: true });
  cpSync(path.join(sampleDir, 'dist'), path.join(runtimeDir, 'dist'), { recursive: true, dereference: true });
  writeDist(path.join(runtimeDir, 'dist'), readFileSync(path.join(sampleDir, 'dist', 'index.html'), 'utf8'));
  return path.join(sampleDir, 'desktop-runtime.mjs');
}

function fixtureRuntime(runtimeDir) {
  mkdirSync(path.join(runtimeDir, 'scripts'));
  mkdirSync(path.join(runtimeDir, 'dist'));
  copyFileSync(runtimeFile('fixture-service.mjs'), path.join(runtimeDir, 'scripts', 'desktop-service.mjs'));
  writeDist(path.join(runtimeDir, 'dist'), readFileSync(runtimeFile('fixture-page.html'), 'utf8'));
  return undefined;
}

// kind: 'sample' (a copy of the sample runtime at sampleDir) or 'fixture'.
export function layPrefix({ dir, kind, program, sampleDir, probePort }) {
  const binDir = path.join(dir, 'bin');
  const runtimeDir = path.join(dir, 'share', PROGRAM, 'runtime');
  mkdirSync(binDir, { recursive: true });
  mkdirSync(runtimeDir, { recursive: true });
  symlinkSync(realpathSync(path.join(sampleDir, 'node')), path.join(runtimeDir, 'node'));
  const ownPreload = kind === 'sample' ? sampleRuntime(runtimeDir, sampleDir) : fixtureRuntime(runtimeDir);
  writePreload(runtimeDir, probePort, ownPreload);
  return { program: placeProgram(program, binDir), runtimeDir };
}
