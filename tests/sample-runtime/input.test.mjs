// What reaches audience screens and saved files is clean text: no control characters, no
// terminal escape sequences, no bidirectional marks, overrides or isolates, no tag characters,
// and something visible; line times are real ISO 8601 times near this computer's clock.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { recent, sendJson, startService, temporaryDir } from './service-process.mjs';

const cases = [
  { sent: 'Plain text, accents é and 中文.', kept: 'Plain text, accents é and 中文.' },
  { sent: 'Red\u001b[31m alert\u001b[0m!', kept: 'Red alert!' },
  { sent: 'Title\u001b]0;owned\u0007 bar', kept: 'Title bar' },
  { sent: 'Bell\u0007 and NUL\u0000 and DEL\u007f', kept: 'Bell and NUL and DEL' },
  { sent: 'C1\u0085next\u009b31m line', kept: 'C1 next line' },
  { sent: 'Two\nlines\r\nand\ttab', kept: 'Two lines and tab' },
  { sent: 'Pay \u202e000,01\u202c please', kept: 'Pay 000,01 please' },
  { sent: 'Isolate \u2066inside\u2069 \u2067rtl\u2069 \u2068first\u2069', kept: 'Isolate inside rtl first' },
  { sent: 'Embedding \u202aleft\u202b right\u202d', kept: 'Embedding left right' },
  { sent: 'Direction marks go: \u200f\u0627\u0644\u200e \u061c1', kept: 'Direction marks go: \u0627\u0644 1' },
  { sent: 'Tags go: hi\u{e0001}\u{e0068}\u{e0069}\u{e007f}!', kept: 'Tags go: hi!' },
  { sent: 'Joiners stay: \u0915\u094d\u200d\u0937 \u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u{1f469}\u200d\u{1f4bb} 1\ufe0f\u20e3', kept: 'Joiners stay: \u0915\u094d\u200d\u0937 \u0645\u06cc\u200c\u062e\u0648\u0627\u0647\u0645 \u{1f469}\u200d\u{1f4bb} 1\ufe0f\u20e3' },
  { sent: 'Zero\u200bwidth space inside stays', kept: 'Zero\u200bwidth space inside stays' },
  { sent: 'Lone \ud800 surrogate', kept: 'Lone \ufffd surrogate' },
];

test('captions and titles lose control characters, escape sequences and bidirectional overrides', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  for (const { sent, kept } of cases) {
    const line = await sendJson(origin, 'POST', '/api/captions/lines', { text: sent });
    assert.equal(line.status, 201, JSON.stringify(sent));
    assert.equal(line.body.text, kept, JSON.stringify(sent));
    await sendJson(origin, 'PUT', '/api/captions/live', { text: sent });
    assert.equal((await fetch(`${origin}/api/captions`).then((response) => response.json())).live, kept, JSON.stringify(sent));
  }
  const saved = await sendJson(origin, 'POST', '/api/presentations', { title: 'Keynote\u202e\u001b[2J', lines: [{ text: 'Hi\u0000', at: recent(5) }] });
  assert.equal(saved.body.title, 'Keynote');
  assert.deepEqual((await sendJson(origin, 'GET', `/api/presentations/${saved.body.id}`)).body.lines.map((line) => line.text), ['Hi']);

  // Nothing visible left once cleaned is nothing: refused as a line or a title, empty as live text.
  const invisible = ['\u001b[0m\u202e\u0007', '\u200b', '\u2060\ufeff', '\u200b \u200d \u200c', '\u200e\u200f', '\u{e0041}\u{e007f}', '\u3164', '\u0301'];
  for (const text of invisible) {
    const line = await sendJson(origin, 'POST', '/api/captions/lines', { text });
    assert.deepEqual([line.status, line.body.error], [400, '"text" must hold something visible.'], JSON.stringify(text));
    const title = await sendJson(origin, 'POST', '/api/presentations', { title: text, lines: [] });
    assert.deepEqual([title.status, title.body.error], [400, '"title" must hold something visible.'], JSON.stringify(text));
    await sendJson(origin, 'PUT', '/api/captions/live', { text });
    assert.equal((await sendJson(origin, 'GET', '/api/captions')).body.live, '', JSON.stringify(text));
  }
});

test('line times are ISO 8601 times within a day of the clock', async (t) => {
  const { origin } = await startService(t, { dataDir: await temporaryDir(t) });
  const now = Date.now();
  const offset = new Date(now - 3600000);
  const two = (number) => String(number).padStart(2, '0');
  // The same instant an hour ago, written with a +02:00 offset.
  const shifted = new Date(offset.getTime() + 2 * 3600000);
  const withOffset = `${shifted.getUTCFullYear()}-${two(shifted.getUTCMonth() + 1)}-${two(shifted.getUTCDate())}T${two(shifted.getUTCHours())}:${two(shifted.getUTCMinutes())}:${two(shifted.getUTCSeconds())}+02:00`;
  const accepted = [recent(0), recent(23 * 3600), recent(-23 * 3600), withOffset, recent(60).replace(/\.\d+Z$/, 'Z')];
  for (const at of accepted) {
    const answer = await sendJson(origin, 'PUT', '/api/captions', { lines: [{ text: 'When?', at }] });
    assert.equal(answer.status, 200, at);
  }
  const stored = (await fetch(`${origin}/api/captions`).then((response) => response.json())).lines[0].at;
  assert.match(stored, /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);

  const refused = [recent(25 * 3600), recent(-25 * 3600), '2026-13-01T00:00:00Z', '2026-04-31T12:00:00Z', '2026-01-01T24:00:00Z', 'today', '', recent(0).slice(0, 10), null, 17];
  for (const at of refused) {
    const answer = await sendJson(origin, 'POST', '/api/presentations', { title: 'When?', lines: [{ text: 'Then.', at }] });
    assert.equal(answer.status, 400, String(at));
    assert.match(answer.body.error, /"at"/, String(at));
  }
});
