// The session's transcript comes as an attachment, which a browser saves rather than shows.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { rawRequest, sendJson, startService, temporaryDir } from './service-process.mjs';
import { readSubRip, readWebVtt } from './subtitle-syntax.mjs';

test('the transcript is offered as a text, SubRip or WebVTT file named after its start', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  // Line times must lie within a day of the service's clock.
  const start = Date.now() - 60_000;
  const lines = [
    { text: 'Welcome <everyone> & --> friends', at: new Date(start).toISOString() },
    { text: 'Tonight: the new hall.', at: new Date(start + 3500).toISOString() },
  ];
  assert.equal((await sendJson(origin, 'PUT', '/api/captions', { lines })).status, 200);
  const committed = await sendJson(origin, 'POST', '/api/captions/lines', { text: 'A line typed now.' });
  assert.equal(committed.status, 201);

  const formats = [
    { format: 'txt', type: 'text/plain; charset=utf-8', read: (body) => body.split('\n').filter(Boolean) },
    { format: 'srt', type: 'application/x-subrip; charset=utf-8', read: readSubRip },
    { format: 'vtt', type: 'text/vtt; charset=utf-8', read: readWebVtt },
  ];
  for (const { format, type, read } of formats) {
    const response = await rawRequest(origin, { path: `/api/captions/export?format=${format}` });
    assert.equal(response.status, 200, format);
    assert.equal(response.headers['content-type'], type);
    assert.match(response.headers['content-disposition'], new RegExp(`^attachment; filename="transcript-\\d{4}-\\d{2}-\\d{2}-\\d{4}\\.${format}"$`));
    assert.equal(response.headers['cache-control'], 'no-store');
    assert.equal(read(response.body).length, 3, format);
  }
});

test('an export names one of the formats and is only read', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  for (const target of ['/api/captions/export', '/api/captions/export?format=doc', '/api/captions/export?format=toString']) {
    const response = await rawRequest(origin, { path: target });
    assert.equal(response.status, 400, target);
    assert.deepEqual(JSON.parse(response.body), { error: '"format" must be one of txt, srt, vtt.' });
  }
  const posted = await rawRequest(origin, { method: 'POST', path: '/api/captions/export?format=txt' });
  assert.equal(posted.status, 405);

  const empty = await rawRequest(origin, { path: '/api/captions/export?format=vtt' });
  assert.equal(empty.status, 200);
  assert.match(empty.headers['content-disposition'], /filename="transcript\.vtt"/);
  assert.equal(empty.body, 'WEBVTT\n');
});
