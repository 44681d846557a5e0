// Loaded before a benchmarked caption service's own code. It tells the benchmark, over a
// loopback connection, when the service listens and when a page reports, stamped with this
// process's monotonic clock; the benchmark reads the service's end from the connection's close.
// The service itself is not changed: requests are observed, not answered, here.
import dc from 'node:diagnostics_channel';
import { readFileSync } from 'node:fs';
import net from 'node:net';

const REPORT_PATH = '/__bench/';

// The shell clears the service's environment, so the benchmark's address comes in a file.
const { port } = JSON.parse(readFileSync(new URL('./bench-probe.json', import.meta.url), 'utf8'));
const connection = net.connect({ host: '127.0.0.1', port });
// The benchmark may be gone; the service must not notice.
connection.on('error', () => {});
// The probe never keeps a service alive that would otherwise end.
connection.unref();

function send(event) {
  connection.write(`${JSON.stringify({ event, at: String(process.hrtime.bigint()), pid: process.pid })}\n`);
}

send('started');
dc.tracingChannel('net.server.listen').subscribe({
  start() {},
  end() {},
  asyncStart() {},
  asyncEnd() {
    send('listening');
  },
  error() {},
});
dc.subscribe('http.server.request.start', ({ request }) => {
  if (request.url.startsWith(REPORT_PATH)) send(request.url.slice(REPORT_PATH.length));
});
