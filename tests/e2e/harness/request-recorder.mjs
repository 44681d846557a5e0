// A server on another loopback port that no window may ever reach: it records every request
// it gets. The program's web views also use it as their proxy, so that a request for an
// outside site that wrongly went through is recorded here rather than leaving the machine.
//
// WebKit connects to a navigation's target while the navigation is still being decided, so
// a bare connection proves nothing, and neither does a CONNECT for an https target: what
// would be sent through the tunnel cannot be seen. Tunnels are therefore kept apart.
import http from 'node:http';
import { after, before } from 'node:test';

export async function startRequestRecorder() {
  const seen = [];
  const tunnels = [];
  const server = http.createServer((request, response) => {
    seen.push({ method: request.method, url: request.url, host: request.headers.host });
    response.end('the second server');
  });
  server.on('connect', (request, socket) => {
    tunnels.push(request.url);
    socket.destroy();
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    port,
    origin: `http://127.0.0.1:${port}`,
    seen,
    tunnels,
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
