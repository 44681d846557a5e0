// Caption listeners as pages hold them: one event stream each. Events are found by their
// blank-line ends without keeping what came before, so hundreds of listeners receiving
// megabytes each cost the benchmark little; only small events are parsed.
import http from 'node:http';

const PARSE_LIMIT = 64 * 1024;

export function listen(origin) {
  const waiters = [];
  let current = { type: null, bytes: 0, head: '' };
  let closed = false;
  let received = 0;
  const listener = {
    events: 0,
    closed: () => closed,
    received: () => received,
    // Resolves with { type, bytes, data? } for the next event of the given type, or null when the stream ends.
    next(type) {
      return new Promise((resolve) => waiters.push({ type, resolve }));
    },
    close: () => request.destroy(),
  };
  const finish = (event) => {
    listener.events += 1;
    const index = waiters.findIndex((waiter) => waiter.type === event.type);
    if (index >= 0) waiters.splice(index, 1)[0].resolve(event);
  };
  const end = () => {
    closed = true;
    for (const waiter of waiters.splice(0)) waiter.resolve(null);
  };
  let previousEndedWithNewline = false;
  const request = http.get(`${origin}/api/captions/events`, { agent: false }, (response) => {
    response.on('data', (chunk) => {
      received += chunk.length;
      let start = 0;
      for (;;) {
        let end = chunk.indexOf('\n\n', start);
        let skip = 2;
        if (previousEndedWithNewline && start === 0 && chunk[0] === 0x0a) {
          end = 0;
          skip = 1;
        }
        if (end < 0) break;
        absorb(chunk.subarray(start, end));
        complete();
        start = end + skip;
        previousEndedWithNewline = false;
      }
      absorb(chunk.subarray(start));
      previousEndedWithNewline = chunk.length > start && chunk[chunk.length - 1] === 0x0a;
    });
    response.on('end', end);
    response.on('error', end);
    response.on('close', end);
  });
  request.on('error', end);

  function absorb(part) {
    current.bytes += part.length;
    if (current.head.length < PARSE_LIMIT) current.head += part.subarray(0, PARSE_LIMIT).toString('utf8');
  }
  function complete() {
    const text = current.head;
    const bytes = current.bytes;
    current = { type: null, bytes: 0, head: '' };
    const type = /^event: (.*)$/m.exec(text)?.[1] ?? 'message';
    if (!/^data: /m.test(text)) return;
    const event = { type, bytes };
    const data = /^data: (.*)$/m.exec(text)?.[1];
    if (data !== undefined && bytes < PARSE_LIMIT) {
      try {
        event.data = JSON.parse(data);
      } catch {
        // Cut short: the type and size are enough.
      }
    }
    finish(event);
  }
  return listener;
}
