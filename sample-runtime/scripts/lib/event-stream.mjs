// Server-Sent Events: a page gets the whole session first, then every change as it happens.
// EventSource reconnects on its own and then receives a fresh snapshot.

// How soon a page tries again once its stream broke. The desktop shell restarts a service
// that ended within a few hundred milliseconds, and on loopback a refused try costs nothing,
// so the page follows the service back almost at once.
const RECONNECT_MS = 250;
// A comment line now and then keeps idle connections open through anything that times them out.
const HEARTBEAT = Buffer.from(': heartbeat\n\n');
const HEARTBEAT_MS = 15000;
// A listener that stops reading would make us buffer without end: once more than this piles up
// beyond the latest snapshot, it is cut off and, once it reads again, reconnects to a fresh
// snapshot. A snapshot itself may be far larger (a whole session); it only has to be read, and
// what all listeners leave unread together is bounded by the send budget.
const MAX_BACKLOG_BYTES = 1024 * 1024;
// Large events are handed to the socket a slice at a time, each once the one before is taken
// and other work has had its turn, so sending a whole session to hundreds of listeners never
// holds up other requests for long.
const SLICE_BYTES = 128 * 1024;

// `budget` (see send-budget.mjs) bounds what all listeners leave unread together.
export function openEventStream(res, bus, budget) {
  res.writeHead(200, {
    'Content-Type': 'text/event-stream; charset=utf-8',
    'Cache-Control': 'no-store',
    'X-Accel-Buffering': 'no',
  });
  res.write(`retry: ${RECONNECT_MS}\n\n`);

  // Slices of the same buffers every listener gets: events are serialised once. Each buffer is
  // held in the budget from the moment it is queued until its last slice has left for the socket.
  const queue = [];
  const unsentSlices = new Map();
  let queuedBytes = 0;
  let waitingForDrain = false;
  // The bytes of the latest snapshot still allowed to wait for the reader.
  let snapshotAllowance = 0;
  const listener = { cutOff: () => res.destroy() };

  const sent = (buffer) => {
    const left = unsentSlices.get(buffer) - 1;
    if (left > 0) {
      unsentSlices.set(buffer, left);
      return;
    }
    unsentSlices.delete(buffer);
    budget.release(listener, buffer);
  };

  const pump = () => {
    waitingForDrain = false;
    while (queue.length > 0) {
      const { slice, buffer } = queue.shift();
      queuedBytes -= slice.length;
      if (!res.write(slice, () => sent(buffer))) {
        waitingForDrain = true;
        return;
      }
    }
    snapshotAllowance = 0;
  };
  // The next slice waits for the next turn of the event loop, so other requests come first.
  res.on('drain', () => setImmediate(pump));

  const send = (buffer, { snapshot = false } = {}) => {
    if (res.destroyed) return;
    if (snapshot) snapshotAllowance = buffer.length;
    let slices = 0;
    for (let start = 0; start < buffer.length; start += SLICE_BYTES, slices += 1) queue.push({ slice: buffer.subarray(start, start + SLICE_BYTES), buffer });
    unsentSlices.set(buffer, (unsentSlices.get(buffer) ?? 0) + slices);
    queuedBytes += buffer.length;
    if (queuedBytes + res.writableLength > MAX_BACKLOG_BYTES + snapshotAllowance) {
      res.destroy();
      return;
    }
    budget.hold(listener, buffer);
    if (!res.destroyed && !waitingForDrain) pump();
  };
  send(bus.snapshotChunk(), { snapshot: true });

  const unsubscribe = bus.subscribe(send);
  const heartbeat = setInterval(() => send(HEARTBEAT), HEARTBEAT_MS);
  res.on('close', () => {
    clearInterval(heartbeat);
    unsubscribe();
    queue.length = 0;
    unsentSlices.clear();
    budget.leave(listener);
  });
}
