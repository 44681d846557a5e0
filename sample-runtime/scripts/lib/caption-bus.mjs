// The caption session: the lines finished so far, the line the presenter is typing, the saved
// presentation the session continues, and why nothing can be saved just now (null while all is
// well). Finished lines and replacements go to the journal before anyone hears of them; every
// change then goes out at once to each subscriber (the open event streams of audience and
// presenter pages), serialised once for all of them.
import { HttpError, REFUSAL_CODES } from './http-response.mjs';
import { refusal, storageError } from './storage.mjs';
import { TRANSCRIPT_MAX_LINES } from './transcript.mjs';

// `writeProblem`: why the data folder took no write at start, or null.
export function createCaptionBus(journal, { writeProblem = null } = {}) {
  let { id: sessionId, lines, presentation } = journal.state;
  let live = '';
  const startProblem = journal.problem ?? writeProblem;
  let problem = startProblem ? refusal(startProblem, 'Not saved').message : null;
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
    snapshotCache ??= { json: JSON.stringify({ lines, live, presentation, problem }) };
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
  const publishSnapshot = () => {
    changed();
    const chunk = snapshotChunk();
    for (const subscriber of subscribers) subscriber(chunk, { snapshot: true });
  };
  const setProblem = (text) => {
    if (text === problem) return;
    problem = text;
    changed();
    publish('problem', { problem });
  };

  // A change that writes. The journal is tried again first when it could not be used (a
  // journal that works again brings the session it holds); a write that fails for the disk's
  // sake tells every page why nothing is saved, and the next one that succeeds takes it back.
  // A failure is passed on as it came: the caller says what was not done.
  const writing = (work) =>
    serially(async () => {
      try {
        const restored = await journal.usable();
        if (restored) {
          ({ id: sessionId, lines, presentation } = restored);
          publishSnapshot();
        }
        return await work();
      } catch (error) {
        const cause = error instanceof HttpError ? error.storageCause : error;
        if (cause) setProblem(refusal(cause, 'Not saved').message);
        throw error;
      }
    });
  const appendToJournal = async (record) => {
    await journal.append(record);
    setProblem(null);
  };
  const notSaved = (error) => {
    throw storageError(error, 'Not saved');
  };

  return {
    snapshot: () => ({ lines, live, presentation, problem }),
    snapshotJson,
    snapshotChunk,

    // The line being typed is never saved, so it is shown whatever the disk does.
    setLive(text) {
      return serially(() => {
        if (text === live) return;
        live = text;
        changed();
        publish('live', { text });
      });
    },

    commitLine(text) {
      return writing(async () => {
        if (lines.length >= TRANSCRIPT_MAX_LINES) {
          throw new HttpError(409, 'The transcript is full. Save it and start a new session.', {}, { code: REFUSAL_CODES.transcriptFull });
        }
        const line = { text, at: new Date().toISOString() };
        await appendToJournal({ type: 'line', ...line });
        lines.push(line);
        live = '';
        changed();
        publish('line', line);
        return line;
      }).catch(notSaved);
    },

    // Replaces the whole session. `prepare` runs first, in turn with every other change, and
    // gives the new session ({ lines, presentation }); it may save the old one meanwhile.
    replace(prepare) {
      return writing(async () => {
        const next = await prepare({ lines, presentation });
        sessionId = await journal.replace(next);
        setProblem(null);
        lines = [...next.lines];
        presentation = next.presentation;
        live = '';
        publishSnapshot();
        return next;
      });
    },

    // Saves the session: `save` runs in turn with every other change, so no line arrives
    // meanwhile, and gets { sessionId, lines, presentation } (sessionId null for a session
    // journaled before sessions had one). It gives { link } (the presentation the session now
    // continues, with how many of its lines are saved), which is recorded in the journal.
    linkTo(save) {
      return writing(async () => {
        const result = await save({ sessionId, lines, presentation });
        if (result.link === undefined) return result;
        await appendToJournal({ type: 'saved', presentation: result.link });
        presentation = result.link;
        changed();
        publish('presentation', { presentation });
        return result;
      }).catch(notSaved);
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
