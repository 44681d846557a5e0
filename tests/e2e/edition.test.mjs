// The edition record that the main window gives every top-level document: there from the
// page's first script on, read-only in every way, and only in the top-level frame.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startShell } from './harness/program.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

const EXPECTED_AT_FIRST_SCRIPT = {
  present: true,
  writable: false,
  configurable: false,
  enumerable: false,
  frozen: true,
  keys: ['edition', 'version'],
  record: { edition: 'corvel', version: '0.1.3' },
};

test('every top-level document of the main window has the record from its first script on', async (t) => {
  const { pages, start } = await startShell(t, session);
  assert.deepEqual(start.edition, EXPECTED_AT_FIRST_SCRIPT);

  await pages.followLink(start, '/another/page?tag=second');
  const second = await pages.hello('second');
  assert.deepEqual(second.edition, EXPECTED_AT_FIRST_SCRIPT);
});

test('a page can neither change, remove, redefine nor list the record', async (t) => {
  const { pages, start } = await startShell(t, session);
  const attempts = {
    sloppyAssignment: `window.__OV_DESKTOP_EDITION__ = { edition: 'forged' };
      return window.__OV_DESKTOP_EDITION__.edition;`,
    sloppyFieldAssignment: `window.__OV_DESKTOP_EDITION__.version = '9.9.9';
      window.__OV_DESKTOP_EDITION__.extra = true;
      return { ...window.__OV_DESKTOP_EDITION__ };`,
    sloppyDelete: `return [delete window.__OV_DESKTOP_EDITION__, '__OV_DESKTOP_EDITION__' in window];`,
    listed: `const keys = [];
      for (const key in window) keys.push(key);
      return [Object.keys(window).includes('__OV_DESKTOP_EDITION__'), keys.includes('__OV_DESKTOP_EDITION__')];`,
  };
  const results = {};
  for (const [name, code] of Object.entries(attempts)) results[name] = await pages.evaluate(start, code);
  assert.deepEqual(results, {
    sloppyAssignment: 'corvel',
    sloppyFieldAssignment: { edition: 'corvel', version: '0.1.3' },
    sloppyDelete: [false, true],
    listed: [false, false],
  });

  const throwing = [
    `'use strict'; window.__OV_DESKTOP_EDITION__ = {};`,
    `'use strict'; window.__OV_DESKTOP_EDITION__.edition = 'forged';`,
    `'use strict'; delete window.__OV_DESKTOP_EDITION__;`,
    `Object.defineProperty(window, '__OV_DESKTOP_EDITION__', { value: { edition: 'forged' } });`,
    `Object.defineProperty(window, '__OV_DESKTOP_EDITION__', { enumerable: true });`,
    `Object.defineProperty(window.__OV_DESKTOP_EDITION__, 'version', { value: '9.9.9' });`,
  ];
  for (const code of throwing) {
    const { error } = await pages.run(start, code);
    assert.equal(error?.name, 'TypeError', code);
  }
  assert.deepEqual(await pages.evaluate(start, 'return { ...window.__OV_DESKTOP_EDITION__ };'),
    { edition: 'corvel', version: '0.1.3' });
});

test('a same-origin sub-frame document has no record of its own', async (t) => {
  const { pages, start } = await startShell(t, session);
  const frame = await pages.openFrame(start, 'frame');
  assert.equal(frame.inFrame, true);
  assert.deepEqual(frame.edition, { present: false });
  assert.equal(await pages.evaluate(frame, `return '__OV_DESKTOP_EDITION__' in window;`), false);
});
