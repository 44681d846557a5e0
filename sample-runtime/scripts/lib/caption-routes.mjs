// The caption session over HTTP: the presenter page sends, every page listens.
import { openEventStream } from './event-stream.mjs';
import { readJsonBody } from './http-body.mjs';
import { sendJson, sendNoContent } from './http-response.mjs';
import { captionText, requireObject, transcriptLines } from './transcript.mjs';

const CAPTION_BODY_LIMIT = 16 * 1024;
const TRANSCRIPT_BODY_LIMIT = 8 * 1024 * 1024;

export function captionRoutes(bus) {
  return [
    {
      path: '/api/captions',
      methods: {
        GET: ({ res }) => sendJson(res, 200, bus.snapshot()),
        // Replaces the session's transcript, as when a saved presentation is opened.
        PUT: async ({ req, res }) => {
          const body = requireObject(await readJsonBody(req, TRANSCRIPT_BODY_LIMIT));
          bus.replace(transcriptLines(body.lines));
          sendNoContent(res);
        },
        DELETE: ({ res }) => {
          bus.replace([]);
          sendNoContent(res);
        },
      },
    },
    {
      path: '/api/captions/live',
      methods: {
        PUT: async ({ req, res }) => {
          const body = requireObject(await readJsonBody(req, CAPTION_BODY_LIMIT));
          bus.setLive(captionText(body.text, { allowEmpty: true }));
          sendNoContent(res);
        },
      },
    },
    {
      path: '/api/captions/lines',
      methods: {
        POST: async ({ req, res }) => {
          const body = requireObject(await readJsonBody(req, CAPTION_BODY_LIMIT));
          sendJson(res, 201, bus.commitLine(captionText(body.text, { allowEmpty: false })));
        },
      },
    },
    {
      path: '/api/captions/events',
      methods: { GET: ({ res }) => openEventStream(res, bus) },
    },
  ];
}
