// Whatever the service does not understand gets a clear HTTP error with a message, and
// changes nothing.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rawRequest, recent, startService, temporaryDir } from './service-process.mjs';

const JSON_TYPE = { 'Content-Type': 'application/json' };
const UNKNOWN_ID = '00000000-0000-4000-8000-000000000000';
const aLine = { text: 'Hello', at: recent(60) };
const IF_MATCH = { ...JSON_TYPE, 'If-Match': '"1"' };

// Requests with a body are sent as JSON unless the case gives its own headers.
const cases = [
  { status: 415, method: 'PUT', path: '/api/captions/live', headers: { 'Content-Type': 'text/plain' }, body: 'Hello' },
  { status: 415, method: 'POST', path: '/api/presentations', headers: {}, body: JSON.stringify({ title: 'No type', lines: [] }) },
  { status: 400, method: 'PUT', path: '/api/captions/live', body: '{"text": "Hel' },
  { status: 400, method: 'PUT', path: '/api/captions/live', body: '["Hello"]' },
  { status: 400, method: 'PUT', path: '/api/captions/live', body: '{"text": 5}' },
  { status: 400, method: 'PUT', path: '/api/captions/live', body: JSON.stringify({ text: 'x'.repeat(501) }) },
  { status: 400, method: 'POST', path: '/api/captions/lines', body: '{"text": "   "}' },
  { status: 400, method: 'PUT', path: '/api/captions', body: JSON.stringify({ lines: [{ text: 'No time' }] }) },
  { status: 400, method: 'POST', path: '/api/presentations', body: JSON.stringify({ title: ' ', lines: [aLine] }) },
  { status: 400, method: 'POST', path: '/api/presentations', body: JSON.stringify({ title: 'x'.repeat(121), lines: [] }) },
  { status: 400, method: 'POST', path: '/api/presentations', body: JSON.stringify({ title: 'Lines?', lines: 'Hello' }) },
  { status: 400, method: 'POST', path: '/api/presentations', body: JSON.stringify({ title: 'When?', lines: [{ text: 'Hi', at: 'soon' }] }) },
  { status: 413, method: 'PUT', path: '/api/captions/live', body: JSON.stringify({ text: 'x'.repeat(20000) }) },
  { status: 404, method: 'GET', path: '/api/nothing' },
  { status: 404, method: 'GET', path: `/api/presentations/${UNKNOWN_ID}`, code: 'no-such-presentation' },
  { status: 404, method: 'PUT', path: `/api/presentations/${UNKNOWN_ID}`, headers: IF_MATCH, body: JSON.stringify({ title: 'Never saved', lines: [] }), code: 'no-such-presentation' },
  { status: 404, method: 'DELETE', path: `/api/presentations/${UNKNOWN_ID}`, headers: { 'If-Match': '"1"' }, code: 'no-such-presentation' },
  { status: 428, method: 'PUT', path: `/api/presentations/${UNKNOWN_ID}`, body: JSON.stringify({ title: 'No version', lines: [] }) },
  { status: 428, method: 'PUT', path: `/api/presentations/${UNKNOWN_ID}`, headers: { ...IF_MATCH, 'If-Match': '*' }, body: JSON.stringify({ title: 'Any version', lines: [] }) },
  { status: 428, method: 'DELETE', path: `/api/presentations/${UNKNOWN_ID}` },
  { status: 400, method: 'PUT', path: '/api/captions', body: JSON.stringify({ lines: [{ text: 'Two days ago', at: recent(2 * 86400) }] }) },
  { status: 400, method: 'PUT', path: '/api/captions', body: JSON.stringify({ lines: [{ text: 'Tomorrow evening', at: recent(-1.5 * 86400) }] }) },
  { status: 400, method: 'PUT', path: '/api/captions', body: JSON.stringify({ lines: [{ text: 'No such day', at: '2026-02-30T18:00:00Z' }] }) },
  { status: 400, method: 'PUT', path: '/api/captions', body: JSON.stringify({ lines: [{ text: 'No zone', at: recent(60).slice(0, -1) }] }) },
  { status: 400, method: 'PUT', path: '/api/captions', body: JSON.stringify({ lines: [{ text: 'A number', at: Date.now() }] }) },
  { status: 400, method: 'PUT', path: '/api/captions', body: JSON.stringify({ lines: [{ text: 'Words', at: 'Sat, 12 Dec 2026 18:00:00 GMT' }] }) },
  { status: 400, method: 'POST', path: '/api/captions/lines', body: JSON.stringify({ text: '\u0007\u001b[31m\u202e' }) },
  { status: 404, method: 'GET', path: '/api/presentations/..%2f..%2fetc%2fpasswd', code: 'no-such-presentation' },
  { status: 404, method: 'DELETE', path: '/api/presentations/%2e%2e' },
  { status: 405, method: 'GET', path: '/api/captions/live', allow: 'PUT' },
  { status: 405, method: 'DELETE', path: '/api/presentations', allow: 'GET, POST' },
  { status: 405, method: 'POST', path: `/api/presentations/${UNKNOWN_ID}`, allow: 'GET, PUT, DELETE' },
  { status: 403, method: 'POST', path: '/api/captions/lines', headers: { ...JSON_TYPE, Origin: 'https://example.com' }, body: '{"text": "Hi"}' },
  { status: 421, method: 'GET', path: '/', headers: { Host: 'attacker.example:80' } },
];

test('refuses requests it does not understand with a status and a message', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  for (const { status, method, path, headers, body, allow, code } of cases) {
    const name = `${method} ${path} (${status})`;
    const sent = headers ?? (body === undefined ? {} : JSON_TYPE);
    const response = await rawRequest(origin, { method, path, headers: sent, body });
    assert.equal(response.status, status, name);
    assert.match(response.headers['content-type'], /^application\/json/, name);
    const answer = JSON.parse(response.body);
    assert.equal(typeof answer.error, 'string', name);
    // What a page acts on is the code, not the wording.
    assert.equal(answer.code, code, name);
    if (allow) assert.equal(response.headers.allow, allow, name);
  }

  const session = await fetch(`${origin}/api/captions`).then((response) => response.json());
  assert.deepEqual(session, { lines: [], live: '', presentation: null, problem: null });
  assert.deepEqual(await fetch(`${origin}/api/presentations`).then((response) => response.json()), []);
});
