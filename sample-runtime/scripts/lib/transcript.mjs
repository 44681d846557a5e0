// What a caption, a transcript and a presentation title may be. The limits keep one session,
// and so one saved presentation, within a size the service holds in memory without trouble.
// Text reaches audience screens and saved files, so it is cleaned first: no control characters
// (terminal escape sequences go whole), no bidirectional marks, overrides or isolates, which
// could make a line read differently from what was typed, and no tag characters, which hide
// text from the reader. Joiners stay: words and emoji sequences need them. Text with nothing
// visible left is no text.
import { HttpError } from './http-response.mjs';

export const CAPTION_MAX_LENGTH = 500;
export const TRANSCRIPT_MAX_LINES = 10000;
export const TITLE_MAX_LENGTH = 120;
// A line's time is the presenter's clock talking to this computer: it lies within a day of ours.
const LINE_TIME_SLACK_MS = 24 * 60 * 60 * 1000;

// ESC or CSI sequences of terminals (ECMA-48): CSI with its parameters, OSC/DCS/APC/PM/SOS
// strings up to their terminator, and the two-character escapes.
const ESCAPE_SEQUENCES =
  /(?:\u001b\[|\u009b)[\u0030-\u003f]*[\u0020-\u002f]*[\u0040-\u007e]?|(?:\u001b[\]PX^_]|[\u0090\u0098\u009d-\u009f])[^\u0007\u001b\u009c]*(?:\u0007|\u001b\\|\u009c)?|\u001b[\u0020-\u002f]*[\u0030-\u007e]?/g;
// Line breaks and tabs separate words: they become spaces.
const SPACING_CONTROLS = /[\t\n\v\f\r\u0085\u2028\u2029]+/g;
// C0 and C1 controls, DEL, the bidirectional marks (LRM, RLM, ALM), embeddings, overrides and
// isolates, and the tag characters.
const DROPPED = /[\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069\u{e0000}-\u{e007f}]/gu;
// A character that shows: not a space, not a mark on nothing, not one that renders as nothing
// (zero-width space, word joiner, byte order mark, Hangul fillers …).
const VISIBLE = /[^\p{White_Space}\p{M}\p{Default_Ignorable_Code_Point}]/u;

// Cleaned text, or '' when nothing visible is left.
export function cleanText(value) {
  const text = value.toWellFormed().replace(ESCAPE_SEQUENCES, '').replace(SPACING_CONTROLS, ' ').replace(DROPPED, '').trim();
  return VISIBLE.test(text) ? text : '';
}

export function captionText(value, { allowEmpty }) {
  if (typeof value !== 'string') throw invalid('"text" must be a string.');
  const text = cleanText(value);
  if (!allowEmpty && text === '') throw invalid('"text" must hold something visible.');
  if (text.length > CAPTION_MAX_LENGTH) {
    throw invalid(`"text" is longer than ${CAPTION_MAX_LENGTH} characters.`);
  }
  return text;
}

export function transcriptLines(value) {
  if (!Array.isArray(value)) throw invalid('"lines" must be a list.');
  if (value.length > TRANSCRIPT_MAX_LINES) {
    throw invalid(`"lines" holds more than ${TRANSCRIPT_MAX_LINES} lines.`);
  }
  const now = Date.now();
  return value.map((line) => ({
    text: captionText(line?.text, { allowEmpty: false }),
    at: lineTime(line?.at, now),
  }));
}

export function presentationTitle(value) {
  if (typeof value !== 'string') throw invalid('"title" must be a string.');
  const title = cleanText(value);
  if (title === '') throw invalid('"title" must hold something visible.');
  if (title.length > TITLE_MAX_LENGTH) throw invalid(`"title" must have 1 to ${TITLE_MAX_LENGTH} characters.`);
  return title;
}

export function requireObject(body) {
  if (body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw invalid('The request body must be a JSON object.');
  }
  return body;
}

// An ISO 8601 date and time with its offset, as toISOString() writes it (seconds and their
// fraction optional): 2026-03-01T18:00:04.000Z or 2026-03-01T19:00+01:00.
const ISO_TIME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d{1,9})?)?(?:Z|[+-](\d{2}):?(\d{2}))$/;

function lineTime(value, now) {
  const time = parseTime(value);
  if (Number.isNaN(time)) throw invalid('Each line needs "at", an ISO 8601 date and time such as 2026-03-01T18:00:04Z.');
  if (Math.abs(time - now) > LINE_TIME_SLACK_MS) {
    throw invalid(`A line's "at" (${value}) is more than a day away from this computer's clock.`);
  }
  return new Date(time).toISOString();
}

// Milliseconds since the epoch, or NaN for anything but an ISO 8601 time of that form.
function parseTime(value) {
  const parts = typeof value === 'string' ? ISO_TIME.exec(value) : null;
  return parts && validFields(parts) ? Date.parse(value.replace(',', '.')) : NaN;
}

// What was written to disk earlier (the journal, a saved presentation) is held to the rules of
// what is sent now, but for its age: a line kept last week is still a line. Each of these gives
// null for a value that fails, and the value as it would have been stored otherwise.
export function storedTime(value) {
  const time = parseTime(value);
  return Number.isNaN(time) ? null : new Date(time).toISOString();
}

export function storedLine(value) {
  const at = storedTime(value?.at);
  const text = typeof value?.text === 'string' ? cleanText(value.text) : '';
  if (at === null || text === '' || text.length > CAPTION_MAX_LENGTH) return null;
  return { text, at };
}

export function storedTitle(value) {
  const title = typeof value === 'string' ? cleanText(value) : '';
  return title === '' || title.length > TITLE_MAX_LENGTH ? null : title;
}

// Date.parse rolls 2026-02-30 over into March; a time that does not exist is refused instead.
function validFields([, year, month, day, hour, minute, second = '0', offsetHours = '0', offsetMinutes = '0']) {
  const daysInMonth = new Date(Date.UTC(Number(year), Number(month), 0)).getUTCDate();
  return (
    Number(month) >= 1 && Number(month) <= 12 &&
    Number(day) >= 1 && Number(day) <= daysInMonth &&
    Number(hour) <= 23 && Number(minute) <= 59 && Number(second) <= 59 &&
    Number(offsetHours) <= 23 && Number(offsetMinutes) <= 59
  );
}

function invalid(message) {
  return new HttpError(400, message);
}
