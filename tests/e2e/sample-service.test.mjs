// The program where the build put it, on the sample caption service it ships with: it must
// find its runtime beside its real location and stop the service at quit.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { installBuilt, SAMPLE_RUNTIME } from './harness/program.mjs';
import { requestClose } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

test('the program as built runs its bundled sample service and stops it at quit', async (t) => {
  const install = await installBuilt(t);
  const run = install.launch(session);
  const main = await run.window(session, 'main');
  // Saved before the main window opens.
  const { port } = JSON.parse(readFileSync(path.join(install.appDataDir, 'connection.json'), 'utf8'));
  const page = await fetch(`http://127.0.0.1:${port}/`);
  assert.equal(await page.text(), readFileSync(path.join(SAMPLE_RUNTIME, 'dist', 'index.html'), 'utf8'));

  await requestClose(session, main.id);
  assert.deepEqual(await run.exited(), { code: 0, signal: null });
  await assert.rejects(fetch(`http://127.0.0.1:${port}/`), 'the service has ended with the program');
});
