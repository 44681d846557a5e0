// The built web UI. Every file served lies inside the static directory once symbolic links are
// resolved, whatever the request path says.
import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import path from 'node:path';
import { noneMatchHits } from './entity-tags.mjs';
import { HttpError } from './http-response.mjs';

const CONTENT_TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.wav': 'audio/wav',
};

// The pages load nothing from elsewhere, and say so to the browser.
const CONTENT_SECURITY_POLICY = [
  "default-src 'self'",
  "img-src 'self' data:",
  "base-uri 'none'",
  "form-action 'self'",
  "frame-ancestors 'none'",
].join('; ');

export async function openStaticFiles(directory) {
  const root = await realpath(directory);

  return async function serveStaticFile(req, res, pathname) {
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      throw new HttpError(405, `${req.method} is not allowed here.`, { Allow: 'GET, HEAD' });
    }
    const file = await findFile(root, pathname);
    if (!file) throw new HttpError(404, 'There is no such page.');
    // Cached copies are checked on every load, so an updated runtime shows at once, and a copy
    // that is still current costs a 304 instead of the file.
    const validators = { 'Cache-Control': 'no-cache', ETag: file.etag };
    if (noneMatchHits(req.headers['if-none-match'], file.etag)) {
      res.writeHead(304, validators);
      res.end();
      return;
    }
    res.writeHead(200, {
      'Content-Type': CONTENT_TYPES[path.extname(file.path)] ?? 'application/octet-stream',
      'Content-Length': file.size,
      ...validators,
      'Content-Security-Policy': CONTENT_SECURITY_POLICY,
      'X-Content-Type-Options': 'nosniff',
      'Referrer-Policy': 'no-referrer',
    });
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    createReadStream(file.path).on('error', () => res.destroy()).pipe(res);
  };
}

async function findFile(root, pathname) {
  const relative = decodePath(pathname);
  const found = await regularFileInside(root, path.join(root, relative));
  return found ?? regularFileInside(root, path.join(root, relative, 'index.html'));
}

function decodePath(pathname) {
  try {
    const decoded = decodeURIComponent(pathname);
    if (decoded.includes('\0')) throw new URIError('NUL in path');
    return decoded;
  } catch {
    throw new HttpError(400, 'The path is not valid.');
  }
}

async function regularFileInside(root, candidate) {
  try {
    const real = await realpath(candidate);
    if (real !== root && !real.startsWith(root + path.sep)) return null;
    const info = await stat(real, { bigint: true });
    if (!info.isFile()) return null;
    // The file's size and modification time to the nanosecond: any change of the file changes it.
    const etag = `"${info.size.toString(16)}-${info.mtimeNs.toString(16)}"`;
    return { path: real, size: Number(info.size), etag };
  } catch {
    return null;
  }
}
