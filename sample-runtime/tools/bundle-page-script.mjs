// Joins a page's entry module and every module it imports into one script, so that the page
// asks for one file instead of waiting for each level of its imports in turn.
//
//   node bundle-page-script.mjs ENTRY.js OUTPUT.js
//
// Only the forms the sample's modules use are understood: `import { a, b } from './x.js';` on
// one line and `export` before a function, class, const or let declaration. Anything else
// (a default export, `export { … }`, `import *`, a dynamic import, an import from elsewhere)
// stops the build with its file and line, rather than being passed on unchanged.
//
// Each module runs in a function scope of its own, so its top-level names stay its own, as in
// a module; the modules run once each, in the order a browser evaluates them (imports first,
// depth first, in the order they are written). The output is still loaded as a module script:
// strict, and deferred like the entry it replaces.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import vm from 'node:vm';

const IMPORT = /^import \{([^}]*)\} from '(\.\/[\w-]+\.js)';$/;
const EXPORT = /^export (async function|function|class|const|let) ([\w$]+)/;
const UNSUPPORTED = /^\s*(import\b|export\b)|\bimport\s*\(|\bimport\.meta\b/;

function fail(file, lineNumber, message) {
  throw new Error(`${file}:${lineNumber}: ${message}`);
}

function parseModule(file) {
  const imports = [];
  const exports = [];
  const body = readFileSync(file, 'utf8').split('\n').map((line, index) => {
    const imported = IMPORT.exec(line);
    if (imported) {
      const names = imported[1].split(',').map((name) => name.trim()).filter(Boolean);
      if (names.some((name) => !/^[\w$]+$/.test(name))) fail(file, index + 1, 'renaming imports is not supported');
      imports.push({ names, from: path.resolve(path.dirname(file), imported[2]) });
      return '';
    }
    const exported = EXPORT.exec(line);
    if (exported) {
      exports.push(exported[2]);
      return line.slice('export '.length);
    }
    if (UNSUPPORTED.test(line)) fail(file, index + 1, `not a form this bundler understands: ${line.trim()}`);
    return line;
  });
  return { imports, exports, body: body.join('\n') };
}

// Depth first, imports before the module that imports them, each module once.
function modulesInEvaluationOrder(entry) {
  const ordered = new Map();
  const visiting = new Set();
  const visit = (file) => {
    if (ordered.has(file)) return;
    if (visiting.has(file)) throw new Error(`${file}: import cycles are not supported`);
    visiting.add(file);
    const module = parseModule(file);
    for (const { from } of module.imports) visit(from);
    visiting.delete(file);
    ordered.set(file, module);
  };
  visit(path.resolve(entry));
  return ordered;
}

export function bundlePageScript(entry) {
  const modules = modulesInEvaluationOrder(entry);
  const variables = new Map([...modules.keys()].map((file, index) => [file, `module${index}`]));
  const parts = [...modules].map(([file, { imports, exports, body }]) => {
    const bindings = imports.map(({ names, from }) => {
      const missing = names.filter((name) => !modules.get(from).exports.includes(name));
      if (missing.length > 0) throw new Error(`${file}: ${path.basename(from)} does not export ${missing.join(', ')}`);
      return `const { ${names.join(', ')} } = ${variables.get(from)};\n`;
    });
    const name = path.basename(file);
    return `// ${name}\nconst ${variables.get(file)} = (() => {\n${bindings.join('')}${body}\nreturn { ${exports.join(', ')} };\n})();\n`;
  });
  const script = parts.join('\n');
  // Parsed here, so that a mistake stops the build instead of the page.
  try {
    new vm.Script(`'use strict';\n${script}`, { filename: entry });
  } catch (error) {
    throw new Error(`${entry}: the bundle does not parse: ${error.message}`);
  }
  return script;
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const [entry, output] = process.argv.slice(2);
  if (!entry || !output) {
    console.error('usage: node bundle-page-script.mjs ENTRY.js OUTPUT.js');
    process.exit(2);
  }
  try {
    const script = bundlePageScript(entry);
    mkdirSync(path.dirname(output), { recursive: true });
    writeFileSync(output, script);
  } catch (error) {
    console.error(`bundle-page-script: ${error.message}`);
    process.exit(1);
  }
}
