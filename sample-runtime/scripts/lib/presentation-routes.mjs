// Saved presentations over HTTP: list, save as new, open, save again, delete.
//
// Every answer that carries a presentation carries its version as the ETag. PUT and DELETE
// must name the version they are based on in If-Match (428 without it) and are refused with
// 412 when it is no longer the current one. The list has an ETag too: a page that sends it in
// If-None-Match gets 304 when nothing changed.
import { noneMatchHits } from './entity-tags.mjs';
import { readJsonBody } from './http-body.mjs';
import { HttpError, sendJson, sendJsonText, sendNoContent, sendNotModified } from './http-response.mjs';
import { isPresentationId } from './presentation-file.mjs';
import { noSuchPresentation, versionTag } from './presentation-store.mjs';
import { presentationTitle, requireObject, transcriptLines } from './transcript.mjs';

const PRESENTATION_BODY_LIMIT = 8 * 1024 * 1024;

export function presentationRoutes(store, actions) {
  return [
    {
      path: '/api/presentations',
      methods: {
        GET: async ({ req, res }) => {
          const { json, tag } = await store.list();
          if (noneMatchHits(req.headers['if-none-match'], tag)) sendNotModified(res, { ETag: tag });
          else sendJsonText(res, 200, json, { ETag: tag });
        },
        // { title, lines } saves the lines given; { title, session: true } saves the caption
        // session, which then continues the new presentation.
        POST: async ({ req, res }) => {
          const body = await readPresentation(req);
          const summary = body.session ? await actions.saveAsNew(body.title) : await store.create(body);
          sendJson(res, 201, summary, { Location: `/api/presentations/${summary.id}`, ETag: versionTag(summary.version) });
        },
      },
    },
    {
      path: '/api/presentations/:id',
      methods: {
        GET: async ({ res, params }) => {
          const presentation = found(await store.read(params.id));
          sendJson(res, 200, presentation, { ETag: versionTag(presentation.version) });
        },
        PUT: async ({ req, res, params }) => {
          const expected = requiredVersions(req, params.id);
          const body = await readPresentation(req);
          const summary = body.session
            ? await actions.saveOver(params.id, expected, body.title)
            : await store.update(params.id, expected, body);
          sendJson(res, 200, summary, { ETag: versionTag(summary.version) });
        },
        DELETE: async ({ req, res, params }) => {
          await store.remove(params.id, requiredVersions(req, params.id));
          sendNoContent(res);
        },
      },
    },
  ];
}

async function readPresentation(req) {
  const body = requireObject(await readJsonBody(req, PRESENTATION_BODY_LIMIT));
  const title = presentationTitle(body.title);
  if (body.session === true) return { title, session: true };
  return { title, lines: transcriptLines(body.lines) };
}

// The versions an If-Match header names. Only strong tags of our form can match; "*" would
// match whatever is there, which is the lost change this header exists to prevent.
function requiredVersions(req, id) {
  if (!isPresentationId(id)) throw noSuchPresentation();
  const header = req.headers['if-match'];
  if (header === undefined || header.trim() === '*') {
    throw new HttpError(428, 'Send If-Match with the version (ETag) of the presentation this change is based on.');
  }
  return header.split(',').flatMap((tag) => {
    const match = /^\s*"([1-9][0-9]{0,14})"\s*$/.exec(tag);
    return match ? [Number(match[1])] : [];
  });
}

function found(result) {
  if (!result) throw noSuchPresentation();
  return result;
}
