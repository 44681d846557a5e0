// The program's children, the service and the system opener, start with their standard
// streams and nothing else: neither what the program's launcher left open nor what WebKit
// opened in the program reaches them.
import assert from 'node:assert/strict';
import { closeSync, openSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';
import { installFixture } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

test('the system opener gets no descriptor of the program, its launcher or WebKit', async (t) => {
  const install = await installFixture(t);
  const leftOpenPath = path.join(install.root, 'left-open-by-the-launcher');
  const leftOpen = openSync(leftOpenPath, 'w');
  t.after(() => closeSync(leftOpen));
  const run = install.launch(session, { inherited: [leftOpen] });
  const { pages, start } = await run.started(session);

  await pages.evaluate(start, `return window.open('https://github.com/orvanta/captions') !== null;`);
  const [targets] = await waitFor('the opener to run', () => install.openerDescriptors()[0] && install.openerDescriptors());

  assert.ok(!targets.includes(leftOpenPath), `the launcher's descriptor reached the opener: ${targets}`);
  // What WebKit keeps open in the program process.
  const fromWebKit = targets.filter((target) => /^\/dev\/urandom$|^\/proc\/|\/cgroup/.test(target));
  assert.deepEqual(fromWebKit, []);
});
