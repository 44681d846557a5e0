// The transcript as plain text, SubRip and WebVTT: exact files for the simple cases, and for
// the rest files that a strict reader accepts with the text and times they should carry.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { exportFileName, TRANSCRIPT_FORMATS } from '../../sample-runtime/scripts/lib/transcript-formats.mjs';
import { readSubRip, readWebVtt } from './subtitle-syntax.mjs';

// Plain text carries the local time of day: a zone half an hour off UTC shows it is used.
process.env.TZ = 'Asia/Kolkata';

const render = (format, lines) => TRANSCRIPT_FORMATS[format].render(lines);
const at = (seconds) => new Date(Date.UTC(2026, 2, 1, 12, 30, 0) + seconds * 1000).toISOString();

test('an empty transcript and a one-line transcript, exactly', () => {
  const cases = [
    { lines: [], txt: '', srt: '', vtt: 'WEBVTT\n', name: 'transcript' },
    {
      lines: [{ text: 'Good evening, everyone.', at: at(5.25) }],
      txt: '[18:00:05] Good evening, everyone.\n',
      srt: '1\r\n00:00:00,000 --> 00:00:04,000\r\nGood evening, everyone.\r\n\r\n',
      vtt: 'WEBVTT\n\n00:00:00.000 --> 00:00:04.000\nGood evening, everyone.\n',
      name: 'transcript-2026-03-01-1800',
    },
  ];
  for (const { lines, name, ...files } of cases) {
    for (const [format, expected] of Object.entries(files)) {
      assert.equal(render(format, lines), expected, `${format} of ${lines.length} lines`);
      assert.equal(exportFileName(lines, format), `${name}.${format}`);
    }
  }
  assert.deepEqual(readWebVtt(render('vtt', [])), []);
  assert.deepEqual(readSubRip(render('srt', [])), []);
});

test('cues run from the first line until the next line starts, within sane lengths', () => {
  const lines = [
    { text: 'first', at: at(0) },
    { text: 'next, 2.5 s later', at: at(2.5) },
    { text: 'same time as the line above', at: at(2.5) },
    { text: 'saved with an earlier time', at: at(1) },
    { text: 'after a pause', at: at(60) },
    { text: 'half a second later', at: at(60.5) },
    { text: 'four days later', at: at(4 * 24 * 3600) },
  ];
  const expected = [
    [0, 2500],
    [2500, 3500], // each line shows for a second at least …
    [3500, 4500],
    [4500, 12500], // … and for eight seconds at most
    [60000, 61000],
    [61000, 69000],
    [69000, 73000], // the last line for four seconds; a new day follows on without the night
  ];
  const srt = readSubRip(render('srt', lines));
  const vtt = readWebVtt(render('vtt', lines));
  for (const cues of [srt, vtt]) {
    assert.deepEqual(cues.map(({ start, end }) => [start, end]), expected);
    assert.deepEqual(cues.map(({ rows }) => rows.join('\n')), lines.map((line) => line.text));
  }
});

test('a session over five days: each day is timed from its first line, and the text names each new day', () => {
  const lines = [];
  for (let day = 0; day < 5; day += 1) {
    for (const [hour, text] of [[0, 'evening'], [0.5, 'half an hour on'], [5, 'late']]) {
      lines.push({ text: `day ${day + 1}, ${text}`, at: at(day * 86400 + hour * 3600) });
    }
  }
  const srt = readSubRip(render('srt', lines));
  const vtt = readWebVtt(render('vtt', lines));
  for (const cues of [srt, vtt]) {
    const dayStarts = [0, 3, 6, 9, 12].map((index) => cues[index].start);
    dayStarts.forEach((start, day) => {
      if (day > 0) assert.equal(start, cues[day * 3 - 1].start + 8000, `day ${day + 1} follows the day before`);
      assert.deepEqual(cues.slice(day * 3, day * 3 + 3).map((cue) => cue.start - start), [0, 1800000, 18000000], `day ${day + 1}`);
    });
    assert.ok(cues.at(-1).end < 100 * 3600000);
  }
  const text = render('txt', lines);
  assert.deepEqual(text.split('\n').filter((row) => /^\d{4}-/.test(row)), ['2026-03-02', '2026-03-03', '2026-03-04', '2026-03-05']);
  assert.ok(text.startsWith('[18:00:00] day 1, evening\n'));
  assert.match(text, /\[23:00:00\] day 1, late\n2026-03-02\n\[18:00:00\] day 2, evening\n/);
});

test('text that would break a cue is written so that it reads the same, or nearly', () => {
  const cases = [
    // text, its rows in plain text, in SubRip, in WebVTT once decoded
    {
      text: 'the flow: input --> model ---> captions',
      srt: ['the flow: input -> model -> captions'],
      vtt: ['the flow: input --> model ---> captions'],
    },
    { text: 'x < y && y > z; <b>not bold</b> &amp;', srt: ['x < y && y > z; <b>not bold</b> &amp;'] },
    // A saved presentation may carry rows; blank ones would end the cue.
    { text: 'Row one\r\n\r\n  row two  \nrow three\rrow four', srt: ['Row one', 'row two', 'row three', 'row four'] },
  ];
  for (const { text, srt, vtt = srt } of cases) {
    const lines = [{ text: 'opening', at: at(0) }, { text, at: at(3) }, { text: 'closing', at: at(6) }];
    assert.deepEqual(readSubRip(render('srt', lines))[1].rows, srt, text);
    assert.deepEqual(readWebVtt(render('vtt', lines))[1].rows, vtt, text);
  }

  const multiRow = cases.at(-1);
  assert.equal(
    render('txt', [{ text: multiRow.text, at: at(0) }]),
    '[18:00:00] Row one\n           row two\n           row three\n           row four\n',
  );
  assert.equal(render('txt', [{ text: cases[0].text, at: at(0) }]), `[18:00:00] ${cases[0].text}\n`);
});
