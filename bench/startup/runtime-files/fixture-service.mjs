// The smallest caption service: it serves the files of its static directory and an event
// stream that never sends an event, answers every other request with 204, and ends as soon as
// it reads the shutdown line.
import { readFile } from 'node:fs/promises';
import http from 'node:http';
import path from 'node:path';
import { createInterface } from 'node:readline';

const SHUTDOWN_LINE = 'OV_SHUTDOWN';
const CONTENT_TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

const staticDir = process.env.STAGE_STATIC_DIR;
// A page whose stream broke tries again this often, so that it finds a restarted service
// about as soon as it listens.
const RECONNECT_MS = 100;

createInterface({ input: process.stdin, crlfDelay: Infinity })
  .on('line', (line) => {
    if (line === SHUTDOWN_LINE) process.exit(0);
  })
  .on('close', () => process.exit(0));

async function serve(req, res) {
  if (req.method !== 'GET') {
    res.writeHead(204).end();
    return;
  }
  if (req.url === '/events') {
    res.writeHead(200, { 'Content-Type': 'text/event-stream', 'Cache-Control': 'no-store' });
    res.write(`retry: ${RECONNECT_MS}\n\n`);
    return;
  }
  const name = req.url === '/' ? 'index.html' : path.basename(new URL(req.url, 'http://x').pathname);
  try {
    const body = await readFile(path.join(staticDir, name));
    const type = CONTENT_TYPES[path.extname(name)] ?? 'application/octet-stream';
    res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
}

const server = http.createServer(serve);
server.listen({ host: '127.0.0.1', port: Number(process.env.STAGE_PORT ?? 0) }, () => {
  process.stdout.write(`Presentation computer: http://localhost:${server.address().port}\n`);
});
