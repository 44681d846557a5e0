// The pages' one-script bundles: the modules run as Node.js runs them as modules, each keeping
// its own top-level names, and forms the bundler does not understand stop it.
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';
import vm from 'node:vm';
import { bundlePageScript } from '../../sample-runtime/tools/bundle-page-script.mjs';

async function moduleFolder(t, files) {
  const dir = await mkdtemp(path.join(os.tmpdir(), 'page-bundle-'));
  t.after(() => rm(dir, { recursive: true, force: true }));
  for (const [name, text] of Object.entries(files)) await writeFile(path.join(dir, name), text);
  return dir;
}

// Each module says when it runs and what its private NAME is; two share a dependency and both
// have a NAME of their own.
const RECORDING_MODULES = {
  'log.js': "export const log = globalThis.runs;\nlog.push('log');\n",
  'a.js': "import { log } from './log.js';\nconst NAME = 'a';\nlog.push(NAME);\nexport function nameOfA() {\n  return NAME;\n}\n",
  'b.js': "import { log } from './log.js';\nimport { nameOfA } from './a.js';\nconst NAME = 'b';\nlog.push(NAME);\nexport const both = () => `${nameOfA()}${NAME}`;\n",
  'entry.mjs': "import { both } from './b.js';\nimport { log } from './log.js';\nimport { nameOfA } from './a.js';\nlog.push(`entry ${both()} ${nameOfA()}`);\n",
};

test('a bundle runs its modules once each, in module order, each with its own names', async (t) => {
  const dir = await moduleFolder(t, RECORDING_MODULES);
  globalThis.runs = [];
  await import(pathToFileURL(path.join(dir, 'entry.mjs')).href);
  const asModules = globalThis.runs;
  delete globalThis.runs;

  const context = vm.createContext({ runs: [] });
  context.globalThis = context;
  vm.runInContext(bundlePageScript(path.join(dir, 'entry.mjs')), context);
  assert.deepEqual(context.runs, asModules);
  assert.deepEqual(asModules, ['log', 'a', 'b', 'entry ab a']);
});

test('forms the bundler does not understand stop it, naming the file', async (t) => {
  const cases = [
    ['export default 1;\n', /not a form/],
    ['const x = 1;\nexport { x };\n', /not a form/],
    ["import * as other from './other.js';\n", /not a form/],
    ["import other from './other.js';\n", /not a form/],
    ["import { a as b } from './other.js';\n", /renaming/],
    ["const later = import('./other.js');\n", /not a form/],
    ["import { missing } from './other.js';\n", /other\.js does not export missing/],
    ["import { back } from './cycle.js';\nexport const entry = 1;\n", /cycles/],
    ['function broken( {\n', /entry\.js: the bundle does not parse/],
  ];
  const dir = await moduleFolder(t, {
    'other.js': 'export const a = 1;\n',
    'cycle.js': "import { entry } from './entry.js';\nexport const back = 2;\n",
  });
  for (const [text, expected] of cases) {
    await writeFile(path.join(dir, 'entry.js'), text);
    assert.throws(() => bundlePageScript(path.join(dir, 'entry.js')), expected, text);
  }
});
