// Server-Sent Events: a page gets the whole session first, then every change as it happens.
// EventSource reconnects on its own and then receives a fresh snapshot.

// How soon a page tries again once its stream broke. The desktop shell restarts a service
// that ended within a few hundred milliseconds, and on loopback a refused try costs nothing,
// so the page follows the service back almost at once.
const RECONNECT_MS = 250;
// A comment line now and then keeps idle connections open through anything that times them out.
const HEARTBEAT_MS = 15000;
// A listener that stops reading would make us buffer without end: once more than this piles up
// beyond the latest snapshot, it is cut off and, once it reads again, reconnects to a fresh
// snapshot. A snapshot itself may be far larger (a whole session); it only has to be read.
const MAX_BACKLOG_BYTES = 1024 * 1024;

export function openEventStream(res, bus) {
  res.writeHead(200, {
    'Content-Type': 'text/event-stream; charset=utf-8',
    'Cache-Control': 'no-store',
    'X-Accel-Buffering': 'no',
  });
  res.write(`retry: ${RECONNECT_MS}\n\n`);
  // The bytes of the latest snapshot still allowed to wait for the reader.
  let snapshotAllowance = 0;
  res.on('drain', () => {
    snapshotAllowance = 0;
  });
  // Each chunk is the same buffer for every listener: events are serialised once.
  const send = (chunk, { snapshot }) => {
    if (snapshot) snapshotAllowance = chunk.length;
    res.write(chunk);
    if (res.writableLength > MAX_BACKLOG_BYTES + snapshotAllowance) res.destroy();
  };
  send(bus.snapshotChunk(), { snapshot: true });

  const unsubscribe = bus.subscribe(send);
  const heartbeat = setInterval(() => res.write(': heartbeat\n\n'), HEARTBEAT_MS);
  res.on('close', () => {
    clearInterval(heartbeat);
    unsubscribe();
  });
}
