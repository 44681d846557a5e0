// The main window: on the service URL, with its title and size, and on the same origin at
// every later start.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';
import { output } from './harness/processes.mjs';
import { assertLoads } from './harness/navigation.mjs';
import { installFixture, startShell } from './harness/program.mjs';
import { waitFor } from './harness/wait.mjs';
import { contentGeometry, requestClose } from './harness/x-windows.mjs';
import { useXSession } from './harness/x-session.mjs';

const session = useXSession();

test('the main window shows the service URL, titled, 1280 × 820 and never smaller than 800 × 512', async (t) => {
  const { service, start, mainWindow } = await startShell(t, session);
  assert.equal(start.href, `http://127.0.0.1:${service.port}/`);
  assert.equal(mainWindow.title, 'Orvanta Captions — Corvel Preview');
  const { width, height } = await contentGeometry(session, mainWindow.id);
  assert.deepEqual({ width, height }, { width: 1280, height: 820 });

  await output('xdotool', ['windowsize', mainWindow.id, '400', '300'], { ...session.env, PATH: process.env.PATH });
  const shrunk = await waitFor('the window to take its smallest size', async () => {
    const geometry = await contentGeometry(session, mainWindow.id);
    return geometry.width < 1280 && geometry;
  });
  assert.deepEqual({ width: shrunk.width, height: shrunk.height }, { width: 800, height: 512 });
});

test('the first start saves the port, and a later one asks for it again and opens on the same origin', async (t) => {
  const first = await startShell(t, session);
  const connectionFile = path.join(first.install.appDataDir, 'connection.json');
  assert.equal(first.service.stagePort, '0');
  assert.equal(readFileSync(connectionFile, 'utf8'), `{"port":${first.service.port}}`);
  await requestClose(session, first.mainWindow.id);
  assert.deepEqual(await first.run.exited(), { code: 0, signal: null });

  const { service, start } = await first.install.launch(session).started(session);
  assert.equal(service.stagePort, String(first.service.port));
  assert.equal(service.port, first.service.port);
  assert.equal(start.href, first.start.href);
  assert.equal(readFileSync(connectionFile, 'utf8'), `{"port":${first.service.port}}`);
});

function canListenOn(port) {
  return new Promise((resolve) => {
    const server = net.createServer().once('error', () => resolve(false));
    server.listen(port, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

test('on port 80 the service origin has no port, and both forms of it are allowed', async (t) => {
  if (!(await canListenOn(80))) return t.skip('port 80 cannot be listened on here');
  const install = await installFixture(t);
  mkdirSync(install.appDataDir, { recursive: true });
  writeFileSync(path.join(install.appDataDir, 'connection.json'), '{"port":80}');
  const { pages, start } = await install.launch(session).started(session);
  assert.equal(start.href, 'http://127.0.0.1/');

  const explicit = await assertLoads(pages, {
    frame: start, target: 'http://127.0.0.1:80/probe.html?tag=explicit', tag: 'explicit', href: 'http://127.0.0.1/probe.html?tag=explicit',
  });
  await assertLoads(pages, {
    frame: explicit, target: 'http://127.0.0.1/probe.html?tag=implicit', tag: 'implicit', href: 'http://127.0.0.1/probe.html?tag=implicit',
  });
});
