// How the program starts its service: the runtime's node with the preload and the service
// script, in the runtime folder, with an environment built from nothing and no descriptors
// but its standard streams; its standard error is kept in the service log.
import assert from 'node:assert/strict';
import { closeSync, existsSync, openSync, readFileSync, readlinkSync, statSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { test } from 'node:test';
import { installFixture } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

test('the service gets the allow-listed variables as they are, its four settings and nothing else', async (t) => {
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
      STAGE_ACCESS_TOKEN: 'not the shell\'s own',
    },
  });
  const service = await run.service();
  await run.window(session, 'main');

  const { STAGE_ACCESS_TOKEN: token, ...environment } = service.environment;
  assert.match(token, /^[0-9a-f]{64}$/);
  assert.deepEqual(environment, {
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

test('the service holds none of the descriptors the program was given beyond its standard streams', async (t) => {
  const install = await installFixture(t);
  const inheritedFile = path.join(install.root, 'inherited');
  writeFileSync(inheritedFile, '');
  const inherited = openSync(inheritedFile, 'r');
  t.after(() => closeSync(inherited));
  const run = install.launch(session, { inherited: [inherited] });
  const service = await run.service();
  await run.window(session, 'main');

  assert.equal(readlinkSync(`/proc/${run.pid}/fd/3`), inheritedFile, 'the program holds it');
  const targets = Object.values(service.descriptors);
  assert.equal(targets.includes(inheritedFile), false, `the service holds ${JSON.stringify(service.descriptors)}`);
  for (const fd of ['0', '1', '2']) assert.match(service.descriptors[fd], /^pipe:/);
});

test('the service\'s standard error goes to service.log in the state folder, after a header naming its process', async (t) => {
  const lines = ['fixture: warming up', 'fixture: caf\u00e9 ready'];
  const install = await installFixture(t, { wishes: { stderrLines: lines } });
  const stateHome = path.join(install.root, 'state');
  const run = install.launch(session, { env: { ...install.environment(session), XDG_STATE_HOME: stateHome } });
  const service = await run.service();
  await run.window(session, 'main');

  const log = path.join(stateHome, 'app.orvanta.captions.corvel', 'service.log');
  const text = await waitFor('the lines in service.log', () =>
    existsSync(log) && readFileSync(log, 'utf8').endsWith(`${lines[1]}\n`) && readFileSync(log, 'utf8'));
  const header = `--- \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4} caption service started, process ${service.pid} ---`;
  assert.match(text, new RegExp(`^${header}\n${lines.join('\n')}\n$`));
});

test('the service log turns into service.log.1 at 1 MiB, and a restarted service writes its own header', async (t) => {
  // 1.2 MiB of lines before the announcement: more than one file holds.
  const lines = Array.from({ length: 12_000 }, (_, index) => `fixture line ${String(index).padStart(5, '0')} ${'x'.repeat(80)}`);
  const install = await installFixture(t, { wishes: { stderrLines: lines } });
  const stateHome = path.join(install.root, 'state');
  const run = install.launch(session, { env: { ...install.environment(session), XDG_STATE_HOME: stateHome } });
  const first = await run.service();
  await run.window(session, 'main');

  const folder = path.join(stateHome, 'app.orvanta.captions.corvel');
  const current = path.join(folder, 'service.log');
  const older = path.join(folder, 'service.log.1');
  await waitFor('the last line in service.log', () => existsSync(current) && existsSync(older) &&
    readFileSync(current, 'utf8').endsWith(`${lines.at(-1)}\n`));
  const oldText = readFileSync(older, 'utf8');
  assert.ok(oldText.startsWith('--- '), 'the older file begins with the start header');
  assert.match(oldText.split('\n')[0], new RegExp(`caption service started, process ${first.pid} ---$`));
  for (const file of [current, older]) assert.ok(statSync(file).size <= 1024 * 1024, `${file} holds at most 1 MiB`);

  process.kill(first.pid, 'SIGKILL');
  const second = await waitFor('a restarted service', () => run.services()[1]);
  // Its own lines may have turned the file over again since.
  await waitFor('the restarted service\'s header', () => [current, older].some((file) =>
    readFileSync(file, 'utf8').includes(`caption service started, process ${second.pid} ---`)));
});
