// The caption session over HTTP: the presenter page sends, every page listens.
import { openEventStream } from './event-stream.mjs';
import { readJsonBody } from './http-body.mjs';
import { sendJson, sendJsonText, sendNoContent } from './http-response.mjs';
import { captionText, requireObject, transcriptLines } from './transcript.mjs';

const CAPTION_BODY_LIMIT = 16 * 1024;
const TRANSCRIPT_BODY_LIMIT = 8 * 1024 * 1024;

// `sendBudget` bounds what the event streams' listeners leave unread, all together.
export function captionRoutes(bus, actions, sendBudget) {
  return [
    {
      path: '/api/captions',
      methods: {
        GET: ({ res }) => sendJsonText(res, 200, bus.snapshotJson()),
        // Replaces the session: by a saved presentation ({ presentation: id }), or by the
        // lines given ({ lines }). Lines not yet saved are saved first, as a presentation of
        // their own: { presentation, autosaved } tells which.
        PUT: async ({ req, res }) => {
          const body = requireObject(await readJsonBody(req, TRANSCRIPT_BODY_LIMIT));
          const result =
            typeof body.presentation === 'string'
              ? await actions.open(body.presentation)
              : await actions.replaceLines(transcriptLines(body.lines));
          sendJson(res, 200, result);
        },
        // A new, empty session; { autosaved } as above.
        DELETE: async ({ res }) => {
          const { autosaved } = await actions.startNew();
          sendJson(res, 200, { autosaved });
        },
      },
    },
    {
      path: '/api/captions/live',
      methods: {
        PUT: async ({ req, res }) => {
          const body = requireObject(await readJsonBody(req, CAPTION_BODY_LIMIT));
          await bus.setLive(captionText(body.text, { allowEmpty: true }));
          sendNoContent(res);
        },
      },
    },
    {
      path: '/api/captions/lines',
      methods: {
        // Answered once the line is on disk.
        POST: async ({ req, res }) => {
          const body = requireObject(await readJsonBody(req, CAPTION_BODY_LIMIT));
          sendJson(res, 201, await bus.commitLine(captionText(body.text, { allowEmpty: false })));
        },
      },
    },
    {
      path: '/api/captions/events',
      methods: { GET: ({ res }) => openEventStream(res, bus, sendBudget) },
    },
  ];
}
