// Saved presentations over HTTP: list, save as new, open, save again, delete.
import { readJsonBody } from './http-body.mjs';
import { HttpError, sendJson, sendNoContent } from './http-response.mjs';
import { presentationTitle, requireObject, transcriptLines } from './transcript.mjs';

const PRESENTATION_BODY_LIMIT = 8 * 1024 * 1024;

export function presentationRoutes(store) {
  return [
    {
      path: '/api/presentations',
      methods: {
        GET: async ({ res }) => sendJson(res, 200, await store.list()),
        POST: async ({ req, res }) => {
          const summary = await store.create(await readPresentation(req));
          sendJson(res, 201, summary, { Location: `/api/presentations/${summary.id}` });
        },
      },
    },
    {
      path: '/api/presentations/:id',
      methods: {
        GET: async ({ res, params }) => sendJson(res, 200, found(await store.read(params.id))),
        PUT: async ({ req, res, params }) => {
          const presentation = await readPresentation(req);
          sendJson(res, 200, found(await store.update(params.id, presentation)));
        },
        DELETE: async ({ res, params }) => {
          found(await store.remove(params.id));
          sendNoContent(res);
        },
      },
    },
  ];
}

async function readPresentation(req) {
  const body = requireObject(await readJsonBody(req, PRESENTATION_BODY_LIMIT));
  return { title: presentationTitle(body.title), lines: transcriptLines(body.lines) };
}

function found(result) {
  if (!result) throw new HttpError(404, 'There is no such presentation.');
  return result;
}
