// A server on another loopback port that no window may ever reach: it records every
// connection and every request it gets.
import http from 'node:http';
import { after, before } from 'node:test';

export async function startRequestRecorder() {
  const seen = [];
  const server = http.createServer((request, response) => {
    seen.push({ method: request.method, url: request.url, host: request.headers.host });
    response.end('the second server');
  });
  server.on('connection', () => seen.push({ connection: true }));
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    port,
    origin: `http://127.0.0.1:${port}`,
    seen,
    stop: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}

export function useRequestRecorder() {
  const recorder = {};
  before(async () => Object.assign(recorder, await startRequestRecorder()));
  after(async () => recorder.stop?.());
  return recorder;
}
