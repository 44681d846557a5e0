// The caption session: the lines finished so far, the line the presenter is typing, and the
// saved presentation the session continues. Finished lines and replacements go to the journal
// before anyone hears of them; every change then goes out at once to each subscriber (the
// open event streams of audience and presenter pages), serialised once for all of them.
import { HttpError } from './http-response.mjs';
import { storageError } from './storage.mjs';
import { TRANSCRIPT_MAX_LINES } from './transcript.mjs';

export function createCaptionBus(journal) {
  let { id: sessionId, lines, presentation } = journal.state;
  let live = '';
  let snapshotCache = null;
  const subscribers = new Set();
  // Changes are made one at a time, in the order they arrive, each once it is on disk.
  let queue = Promise.resolve();
  const serially = (change) => {
    const result = queue.then(change);
    queue = result.catch(() => {});
    return result;
  };

  const publish = (type, data) => {
    const chunk = eventChunk(type, data);
    for (const subscriber of subscribers) subscriber(chunk, { snapshot: false });
  };
  const snapshotJson = () => {
    snapshotCache ??= { json: JSON.stringify({ lines, live, presentation }) };
    return snapshotCache.json;
  };
  const snapshotChunk = () => {
    snapshotJson();
    snapshotCache.chunk ??= Buffer.from(`event: snapshot\ndata: ${snapshotCache.json}\n\n`);
    return snapshotCache.chunk;
  };
  const changed = () => {
    snapshotCache = null;
  };

  return {
    snapshot: () => ({ lines, live, presentation }),
    snapshotJson,
    snapshotChunk,

    setLive(text) {
      return serially(() => {
        if (text === live) return;
        live = text;
        changed();
        publish('live', { text });
      });
    },

    commitLine(text) {
      return serially(async () => {
        if (lines.length >= TRANSCRIPT_MAX_LINES) {
          throw new HttpError(409, 'The transcript is full. Save it and start a new session.');
        }
        const line = { text, at: new Date().toISOString() };
        await journal.append({ type: 'line', ...line }).catch((error) => {
          throw storageError(error, 'Not saved');
        });
        lines.push(line);
        live = '';
        changed();
        publish('line', line);
        return line;
      });
    },

    // Replaces the whole session. `prepare` runs first, in turn with every other change, and
    // gives the new session ({ lines, presentation }); it may save the old one meanwhile.
    replace(prepare) {
      return serially(async () => {
        const next = await prepare({ lines, presentation });
        sessionId = await journal.replace(next);
        lines = [...next.lines];
        presentation = next.presentation;
        live = '';
        changed();
        const chunk = snapshotChunk();
        for (const subscriber of subscribers) subscriber(chunk, { snapshot: true });
        return next;
      });
    },

    // Saves the session: `save` runs in turn with every other change, so no line arrives
    // meanwhile, and gets { sessionId, lines, presentation } (sessionId null for a session
    // journaled before sessions had one). It gives { link } (the presentation the session now
    // continues, with how many of its lines are saved), which is recorded in the journal.
    linkTo(save) {
      return serially(async () => {
        const result = await save({ sessionId, lines, presentation });
        if (result.link === undefined) return result;
        await journal.append({ type: 'saved', presentation: result.link }).catch((error) => {
          throw storageError(error, 'Not saved');
        });
        presentation = result.link;
        changed();
        publish('presentation', { presentation });
        return result;
      });
    },

    // A change elsewhere that every page should hear of (the saved presentations).
    announce: publish,

    subscribe(subscriber) {
      subscribers.add(subscriber);
      return () => subscribers.delete(subscriber);
    },
  };
}

function eventChunk(type, data) {
  return Buffer.from(`event: ${type}\ndata: ${JSON.stringify(data)}\n\n`);
}
