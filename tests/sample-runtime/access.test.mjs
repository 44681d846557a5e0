// With the shell's secret in STAGE_ACCESS_TOKEN, only a request carrying it as the cookie
// stage_access is served; every other one is refused before anything is done for it.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { readdir, readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { test } from 'node:test';
import { launch, rawRequest, sendJson, startService, temporaryDir } from './service-process.mjs';

const TOKEN = randomBytes(32).toString('hex');
const OTHER_TOKEN = randomBytes(32).toString('hex');

const cookies = [
  { name: 'no cookie', headers: {}, served: false },
  { name: 'a wrong secret', headers: { Cookie: `stage_access=${OTHER_TOKEN}` }, served: false },
  { name: 'the secret under another name', headers: { Cookie: `access=${TOKEN}` }, served: false },
  { name: 'a shorter value', headers: { Cookie: `stage_access=${TOKEN.slice(0, 32)}` }, served: false },
  { name: 'a longer value', headers: { Cookie: `stage_access=${TOKEN}0` }, served: false },
  { name: 'the secret among other cookies', headers: { Cookie: `theme=dark; stage_access=${TOKEN}; lang=en` }, served: true },
];

const requests = [
  { name: 'the page', method: 'GET', path: '/', status: 200 },
  { name: 'a static file', method: 'GET', path: '/js/presenter.js', status: 200 },
  { name: 'the session', method: 'GET', path: '/api/captions', status: 200 },
  { name: 'a line', method: 'POST', path: '/api/captions/lines', body: '{"text":"Injected."}', status: 201 },
  { name: 'the event stream', method: 'GET', path: '/api/captions/events', status: 200, stream: true },
];

// The answer's status, type and body; an event stream is left once its first bytes arrive.
function ask(origin, { method, path: target, headers, body, stream }) {
  return new Promise((resolve, reject) => {
    const sent = body === undefined ? headers : { ...headers, 'Content-Type': 'application/json' };
    const request = http.request(`${origin}${target}`, { method, headers: sent, agent: false }, (response) => {
      let text = '';
      response.setEncoding('utf8').on('data', (chunk) => {
        text += chunk;
        if (stream && response.statusCode === 200) request.destroy();
      });
      const done = () => resolve({ status: response.statusCode, type: response.headers['content-type'], body: text });
      response.on('end', done).on('close', done);
    });
    request.on('error', reject);
    request.end(body);
  });
}

test('only a request carrying the secret is served; the rest get 403 and change nothing', async (t) => {
  const dataDir = await temporaryDir(t);
  const service = await startService(t, { dataDir, accessToken: TOKEN });
  const journal = path.join(dataDir, 'session.journal');

  for (const cookie of cookies) {
    for (const request of requests) {
      const name = `${request.name} with ${cookie.name}`;
      const before = await readFile(journal);
      const answer = await ask(service.origin, { ...request, headers: cookie.headers });
      if (cookie.served) {
        assert.equal(answer.status, request.status, name);
        if (request.stream) assert.match(answer.type, /^text\/event-stream/, name);
        continue;
      }
      assert.equal(answer.status, 403, name);
      assert.match(answer.type, /^text\/plain/, name);
      assert.ok(answer.body.length > 0 && answer.body.length < 200, name);
      assert.deepEqual(await readFile(journal), before, name);
    }
  }
  const session = (await sendJson(service.origin, 'GET', '/api/captions', undefined, { Cookie: `stage_access=${TOKEN}` })).body;
  assert.deepEqual(session.lines.map((line) => line.text), ['Injected.']);

  // A refusal comes before every other check: a foreign Host is no way around it.
  const foreignHost = await rawRequest(service.origin, { path: '/', headers: { Host: 'attacker.example' } });
  assert.equal(foreignHost.status, 403);

  // The secret is never repeated, on standard output or error or in the data folder.
  await service.stop();
  assert.ok(!service.output.stdout.includes(TOKEN) && !service.output.stderr.includes(TOKEN));
  for (const name of await readdir(dataDir)) {
    assert.ok(!(await readFile(path.join(dataDir, name), 'utf8')).includes(TOKEN), name);
  }
});

test('started without a secret, it serves every request as before', async (t) => {
  const service = await startService(t, { dataDir: await temporaryDir(t) });
  for (const request of requests) {
    assert.equal((await ask(service.origin, { ...request, headers: {} })).status, request.status, request.name);
  }
});

test('a secret that is not 64 lowercase hexadecimal digits stops the start without repeating it', async (t) => {
  const dataDir = await temporaryDir(t);
  for (const value of ['', 'a'.repeat(63), TOKEN.toUpperCase(), `${TOKEN} `]) {
    const service = launch({ dataDir, accessToken: value });
    t.after(() => service.kill());
    assert.equal((await service.exited).code, 1, JSON.stringify(value));
    assert.equal(service.output.stdout, '');
    assert.match(service.output.stderr, /STAGE_ACCESS_TOKEN is not 64 lowercase hexadecimal digits/);
    if (value !== '') assert.ok(!service.output.stderr.includes(value.trim()));
  }
});
