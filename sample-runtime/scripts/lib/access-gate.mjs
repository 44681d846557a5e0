// Loopback is shared by every user of the computer, so the port alone does not say who is
// asking. The desktop shell draws a secret for each start of the service and gives it to its
// own windows as the cookie `stage_access`; a request without it is refused before anything
// else is done for it: no body read, no route taken, no file touched, no event stream opened.
import { createHash, timingSafeEqual } from 'node:crypto';

const COOKIE_NAME = 'stage_access';
const REFUSAL = 'This service answers only the presenter\'s own windows.\n';

// `token` is the secret, or undefined when the service was started by hand without one: then
// every request passes, as it always did.
export function createAccessGate(token) {
  if (token === undefined) return () => true;
  // Digests have one length whatever a client sends, so the comparison takes the same time
  // however much of a guess is right.
  const expected = digest(token);
  return (req) => cookieValues(req.headers.cookie, COOKIE_NAME).some((value) => timingSafeEqual(digest(value), expected));
}

export function refuseAccess(res) {
  res.writeHead(403, {
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(REFUSAL),
    'Cache-Control': 'no-store',
  });
  res.end(REFUSAL);
}

function digest(text) {
  return createHash('sha256').update(text).digest();
}

// The values of every cookie of this name in a Cookie header ("a=1; stage_access=…").
function cookieValues(header, name) {
  if (typeof header !== 'string') return [];
  return header.split(';').flatMap((pair) => {
    const separator = pair.indexOf('=');
    if (separator < 0 || pair.slice(0, separator).trim() !== name) return [];
    return [pair.slice(separator + 1).trim()];
  });
}
