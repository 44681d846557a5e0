// What the desktop shell relies on: the announcement line, the port rules, loopback only,
// the data folder, and no need for PATH or any other environment.
import assert from 'node:assert/strict';
import { stat } from 'node:fs/promises';
import net from 'node:net';
import path from 'node:path';
import { test } from 'node:test';
import { launch, startService, temporaryDir } from './service-process.mjs';

test('announces exactly one line with its port and serves the presenter page there', async (t) => {
  const dir = await temporaryDir(t);
  const service = await startService(t, { dataDir: path.join(dir, 'presentations') });

  assert.equal(service.output.stdout, `Presentation computer: http://localhost:${service.port}\n`);
  assert.ok(service.port >= 1 && service.port <= 65535);
  const page = await fetch(`${service.origin}/`);
  assert.equal(page.status, 200);
  assert.match(await page.text(), /Orvanta Captions/);
});

test('creates its data folder, parents included', async (t) => {
  const dataDir = path.join(await temporaryDir(t), 'app data', 'app.orvanta.captions.corvel', 'presentations');
  await startService(t, { dataDir });
  assert.ok((await stat(dataDir)).isDirectory());
});

test('listens on the port it is given when that port is free', async (t) => {
  const port = await freePort();
  const service = await startService(t, { dataDir: await temporaryDir(t), port });
  assert.equal(service.port, port);
  assert.equal((await fetch(`${service.origin}/`)).status, 200);
});

test('announces another port when the given one is busy', async (t) => {
  const holder = net.createServer((socket) => socket.end('holder')).listen(0, '127.0.0.1');
  await new Promise((resolve) => holder.once('listening', resolve));
  t.after(() => holder.close());
  const busyPort = holder.address().port;

  const service = await startService(t, { dataDir: await temporaryDir(t), port: busyPort });
  assert.notEqual(service.port, busyPort);
  assert.equal((await fetch(`${service.origin}/`)).status, 200);
  assert.equal(await readAll(busyPort), 'holder');
});

test('accepts connections on 127.0.0.1 only', async (t) => {
  const service = await startService(t, { dataDir: await temporaryDir(t) });
  for (const host of ['127.0.0.2', '::1']) {
    await assert.rejects(connect(host, service.port), `${host} must not be served`);
  }
});

test('refuses to start on settings it cannot use, without announcing', async (t) => {
  const dataDir = await temporaryDir(t);
  const cases = [
    { name: 'a port that is not a number', settings: { dataDir, port: 'http' } },
    { name: 'a port above 65535', settings: { dataDir, port: '65536' } },
    { name: 'no static folder', settings: { dataDir, staticDir: undefined } },
    { name: 'a static folder that does not exist', settings: { dataDir, staticDir: path.join(dataDir, 'missing') } },
    { name: 'no data folder', settings: { home: dataDir, dataDir: undefined } },
  ];
  for (const { name, settings } of cases) {
    const service = launch(settings);
    t.after(() => service.kill());
    const { code } = await service.exited;
    assert.equal(code, 1, name);
    assert.equal(service.output.stdout, '', name);
    assert.match(service.output.stderr, /could not start/, name);
  }
});

function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer().listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function connect(host, port) {
  return new Promise((resolve, reject) => {
    const socket = net.connect({ host, port }, () => {
      socket.destroy();
      resolve();
    });
    socket.on('error', reject);
  });
}

function readAll(port) {
  return new Promise((resolve, reject) => {
    let text = '';
    const socket = net.connect({ host: '127.0.0.1', port });
    socket.setEncoding('utf8').on('data', (chunk) => (text += chunk));
    socket.on('end', () => resolve(text)).on('error', reject);
  });
}
