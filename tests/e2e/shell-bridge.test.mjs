// Pages cannot call into the shell: no script message handler, no scheme of the program's
// own, and nothing on a page's global object but the edition record.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { startShell } from './harness/program.mjs';
import { useRequestRecorder } from './harness/request-recorder.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();
const outside = useRequestRecorder();

// Indexes name a window's child frames, which differ between the two windows compared.
const GLOBALS = 'return Object.getOwnPropertyNames(window).filter((name) => !/^[0-9]+$/.test(name));';

test('the shell adds nothing to a page but the edition record', async (t) => {
  const { pages, start } = await startShell(t, session, { outside });
  // WebKitGTK defines window.webkit only once the shell registers a message handler.
  assert.equal(await pages.evaluate(start, 'return typeof window.webkit;'), 'undefined');

  // A sub-frame gets nothing from the shell, so it shows what WebKit itself defines.
  const frame = await pages.openFrame(start, 'frame');
  const plain = new Set(await pages.evaluate(frame, GLOBALS));
  const added = (await pages.evaluate(start, GLOBALS)).filter((name) => !plain.has(name));
  assert.deepEqual(added, ['__OV_DESKTOP_EDITION__']);
});

test('no scheme of the shell answers a page', async (t) => {
  const { pages, start } = await startShell(t, session, { outside });
  for (const scheme of ['corvel', 'orvanta', 'ov', 'app', 'ipc', 'shell', 'stage']) {
    const { error } = await pages.run(start, `return (await fetch('${scheme}://localhost/version')).status;`);
    assert.equal(error?.name, 'TypeError', scheme);
  }
});
