// Only pages of this service may use it. A web site in the user's browser can reach 127.0.0.1
// too: a foreign Host header (DNS rebinding) is refused, and so is a change whose Origin is
// another site.
import { HttpError } from './http-response.mjs';

const SAFE_METHODS = new Set(['GET', 'HEAD']);

export function checkRequestSource(req, port) {
  const host = req.headers.host;
  if (!hostNames(port).includes(host)) {
    throw new HttpError(421, 'This service answers only on its loopback address.');
  }
  const origin = req.headers.origin;
  if (!SAFE_METHODS.has(req.method) && origin !== undefined && origin !== `http://${host}`) {
    throw new HttpError(403, 'Requests from other sites are not accepted.');
  }
}

// Browsers leave out the port when it is the default one of http.
function hostNames(port) {
  const names = [`127.0.0.1:${port}`, `localhost:${port}`];
  return port === 80 ? [...names, '127.0.0.1', 'localhost'] : names;
}
