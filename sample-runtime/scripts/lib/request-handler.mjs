// Every request: check where it comes from, then the API routes, then the web UI's files.
import { HttpError, sendError } from './http-response.mjs';
import { checkRequestSource } from './request-guard.mjs';

const API_PREFIX = '/api/';

export function createRequestHandler({ findApiHandler, serveStaticFile }) {
  return async function handleRequest(req, res) {
    try {
      const { port } = req.socket.address();
      checkRequestSource(req, port);
      const pathname = pathOf(req.url, port);
      if (!pathname.startsWith(API_PREFIX)) {
        await serveStaticFile(req, res, pathname);
        return;
      }
      const route = findApiHandler(req.method, pathname);
      if (!route) throw new HttpError(404, 'There is no such resource.');
      await route.handler({ req, res, params: route.params });
    } catch (error) {
      sendError(res, error instanceof HttpError ? error : internalError(error));
    }
  };
}

// Only a path is accepted as the request target. It is appended to the origin rather than
// resolved against it, so "//name" stays a path instead of naming a host; the URL parser then
// removes dot segments, encoded ones included.
function pathOf(target, port) {
  if (!target.startsWith('/')) throw new HttpError(400, 'The request target is not valid.');
  return new URL(`http://127.0.0.1:${port}${target}`).pathname;
}

function internalError(error) {
  console.error('Request failed:', error);
  return new HttpError(500, 'The service could not do that. Please try again.');
}
