// The benchmark's end of the probe connections that services make (runtime-files/bench-probe.mjs).
import { EventEmitter } from 'node:events';
import net from 'node:net';
import { createInterface } from 'node:readline';
import { now, within } from './clock.mjs';

// One service's reports: the time of the latest of each event, in the service's monotonic
// clock, and the time the connection closed, which is when the service's process ended.
class ProbeConnection extends EventEmitter {
  constructor(socket) {
    super();
    this.times = new Map();
    this.pid = undefined;
    this.closedAt = undefined;
    createInterface({ input: socket }).on('line', (line) => this.#record(JSON.parse(line)));
    socket.on('error', () => {});
    socket.on('close', () => {
      this.closedAt = now();
      this.emit('closed');
    });
  }

  #record({ event, at, pid }) {
    this.pid = pid;
    this.times.set(event, BigInt(at));
    this.emit(event);
  }

  // Drops earlier reports, for a service that shows its page again and again.
  forget() {
    this.times.clear();
  }

  // The time of the event reported after `since`: already reported, or the next report of it.
  when(event, ms, since = 0n) {
    const reportedAt = () => (this.times.get(event) > since ? this.times.get(event) : undefined);
    if (reportedAt() !== undefined) return Promise.resolve(reportedAt());
    let listener;
    const reported = new Promise((resolve) => {
      listener = () => {
        if (reportedAt() !== undefined) resolve(reportedAt());
      };
      this.on(event, listener);
    });
    return within(ms, `the service's "${event}" report`, reported).finally(() => this.off(event, listener));
  }

  closed(ms) {
    if (this.closedAt !== undefined) return Promise.resolve(this.closedAt);
    return within(ms, "the service's end", new Promise((resolve) => {
      this.once('closed', () => resolve(this.closedAt));
    }));
  }
}

export async function startProbeServer() {
  const arrivals = new EventEmitter();
  const server = net.createServer((socket) => arrivals.emit('connection', new ProbeConnection(socket)));
  await new Promise((resolve) => server.listen({ host: '127.0.0.1', port: 0 }, resolve));
  return {
    port: server.address().port,
    // Call before starting the service whose connection it is.
    nextConnection(ms) {
      const arrival = within(ms, 'a service probe connection', new Promise((resolve) => {
        arrivals.once('connection', resolve);
      }));
      // A caller whose service failed to start never waits for it.
      arrival.catch(() => {});
      return arrival;
    },
    close() {
      server.close();
    },
  };
}
