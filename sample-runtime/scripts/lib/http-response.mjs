// Answers of the HTTP interface. Handlers throw HttpError for anything they refuse; the request
// handler turns it into a JSON error body, so every refusal reads the same way: { error } and
// any details the refusal carries. `error` is written for the presenter; a page that acts on a
// refusal reads its `code` (one of REFUSAL_CODES) instead of the wording.
export const REFUSAL_CODES = {
  // A write to the data folder failed; `error` is whole, naming what was not done.
  storageFailed: 'storage-failed',
  // The presentation is no longer at the version the change was based on.
  changedElsewhere: 'changed-elsewhere',
  noSuchPresentation: 'no-such-presentation',
  // A save over a presentation that the session does not continue.
  notContinued: 'not-continued',
  transcriptFull: 'transcript-full',
};

export class HttpError extends Error {
  constructor(status, message, headers = {}, details = {}) {
    super(message);
    this.status = status;
    this.headers = headers;
    this.details = details;
  }
}

export function sendJson(res, status, body, headers = {}) {
  sendJsonText(res, status, JSON.stringify(body), headers);
}

export function sendJsonText(res, status, text, headers = {}) {
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-store',
    ...headers,
  });
  res.end(text);
}

export function sendNoContent(res, headers = {}) {
  res.writeHead(204, { 'Cache-Control': 'no-store', ...headers });
  res.end();
}

export function sendNotModified(res, headers = {}) {
  res.writeHead(304, { 'Cache-Control': 'no-store', ...headers });
  res.end();
}

export function sendError(res, error) {
  if (res.headersSent) {
    res.destroy();
    return;
  }
  sendJson(res, error.status, { error: error.message, ...error.details }, error.headers);
}
