// How the program starts its service: the runtime's node with the preload and the service
// script, in the runtime folder, with an environment built from nothing.
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import { installFixture } from './harness/program.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

test('the service gets the allow-listed variables as they are, its three settings and nothing else', async (t) => {
  const install = await installFixture(t);
  const tmp = path.join(install.root, 'tmp');
  const run = install.launch(session, {
    env: {
      ...install.environment(session),
      LANG: '',
      TMPDIR: tmp,
      Home: 'not the allow-listed name',
      STAGE_PORT: '4242',
      NODE_OPTIONS: '--no-warnings',
    },
  });
  const service = await run.service();
  await run.window(session, 'main');

  assert.deepEqual(service.environment, {
    HOME: install.home,
    TMPDIR: tmp,
    LANG: '',
    STAGE_DATA_DIR: path.join(install.appDataDir, 'presentations'),
    STAGE_STATIC_DIR: path.join(install.runtimeDir, 'dist'),
    STAGE_PORT: '0',
  });
  assert.equal(existsSync(service.environment.STAGE_DATA_DIR), false, 'the data folder is the service\'s to make');
  assert.equal(service.argv0, path.join(install.runtimeDir, 'node'));
  assert.deepEqual(service.execArgv, ['--import', pathToFileURL(path.join(install.runtimeDir, 'desktop-runtime.mjs')).href]);
  assert.equal(service.script, path.join(install.runtimeDir, 'scripts', 'desktop-service.mjs'));
  assert.equal(service.cwd, install.runtimeDir);
});
