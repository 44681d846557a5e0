// What a caption, a transcript and a presentation title may be. The limits keep one session,
// and so one saved presentation, within a size the service holds in memory without trouble.
import { HttpError } from './http-response.mjs';

export const CAPTION_MAX_LENGTH = 500;
export const TRANSCRIPT_MAX_LINES = 10000;
export const TITLE_MAX_LENGTH = 120;

export function captionText(value, { allowEmpty }) {
  if (typeof value !== 'string') throw invalid('"text" must be a string.');
  const text = value.trim();
  if (!allowEmpty && text === '') throw invalid('"text" must not be empty.');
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
  return value.map((line) => ({
    text: captionText(line?.text, { allowEmpty: false }),
    at: timestamp(line?.at),
  }));
}

export function presentationTitle(value) {
  if (typeof value !== 'string') throw invalid('"title" must be a string.');
  const title = value.trim();
  if (title === '' || title.length > TITLE_MAX_LENGTH) {
    throw invalid(`"title" must have 1 to ${TITLE_MAX_LENGTH} characters.`);
  }
  return title;
}

export function requireObject(body) {
  if (body === null || typeof body !== 'object' || Array.isArray(body)) {
    throw invalid('The request body must be a JSON object.');
  }
  return body;
}

function timestamp(value) {
  const time = typeof value === 'string' ? Date.parse(value) : NaN;
  if (Number.isNaN(time)) throw invalid('Each line needs "at", a date and time.');
  return new Date(time).toISOString();
}

function invalid(message) {
  return new HttpError(400, message);
}
