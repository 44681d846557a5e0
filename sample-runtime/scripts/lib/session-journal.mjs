// The live session on disk: one JSON record a line in session.journal in the data folder.
// Every finished line is appended and flushed before the presenter's request is answered, so
// a quit, a crash or a restart by the shell loses at most the line still being typed.
//
// Records: the first is {"type":"session", "id", "startedAt", "presentation"}, where id names
// this session among all others (saved presentations name the session that saved them) and
// presentation is the saved presentation the session continues (or null); then {"type":"line", "text", "at"}
// for each finished line and {"type":"saved", "presentation"} whenever the session is saved.
// A session that is replaced (a new session, an opened presentation) gets a new journal
// written beside the old one and renamed over it, so either the old or the new one is whole.
import { randomUUID } from 'node:crypto';
import path from 'node:path';
import { isPresentationId, isVersion } from './presentation-file.mjs';
import { openForWriting, readRegularFile } from './safe-open.mjs';
import { replaceFile, syncDirectory } from './storage.mjs';
import { storedLine, storedTitle } from './transcript.mjs';

export const JOURNAL_NAME = 'session.journal';
// A line record of the longest caption, every character written as an escape, is under 4 KiB.
const RECORD_MAX_BYTES = 16 * 1024;
// A session's 10,000 longest lines with room to spare: anything larger is not a journal we wrote.
const JOURNAL_MAX_BYTES = 256 * 1024 * 1024;

// Reads the journal the last run left (a missing one is an empty session) and opens it for
// appending. Resolves to { state: { id, lines, presentation }, problem, usable, append, replace }.
//
// A journal that cannot be used (a link, a folder, unreadable, too large, or none can be made on
// a full disk) leaves the session empty and is the `problem`, named on standard error: the
// service still serves what is saved. Every change first asks `usable()`, which tries the
// journal again: it throws the reason while it still fails, and resolves to the restored
// state once it works again (null when it worked all along). Nothing is ever written over a
// journal that could not be read.
export async function openJournal(directory) {
  const file = path.join(directory, JOURNAL_NAME);
  const refused = (error) => {
    console.error(`Session journal ${file} cannot be used: ${error.message}. Nothing can be saved until that changes.`);
    return error;
  };
  let opened = null;
  let problem = null;
  try {
    opened = await openJournalFile(file);
  } catch (error) {
    problem = refused(error);
  }

  return {
    state: opened?.state ?? { id: null, lines: [], presentation: null },
    problem,
    async usable() {
      if (opened) return null;
      try {
        opened = await openJournalFile(file);
      } catch (error) {
        throw error.message === problem?.message ? error : (problem = refused(error));
      }
      console.error(`Session journal ${file} can be used again.`);
      return opened.state;
    },
    append: (...records) => opened.append(...records),
    replace: (newState) => opened.replace(newState),
  };
}

async function openJournalFile(file) {
  const { state, validBytes, tornBytes, skipped } = await restore(file);
  if (skipped > 0) console.error(`Session journal ${file}: skipped ${skipped} damaged record(s).`);
  if (tornBytes > 0) {
    // A write cut short (a power cut) leaves part of a line at the end; the next record must
    // start on a line of its own.
    console.error(`Session journal ${file}: left out the last ${tornBytes} byte(s), an unfinished write.`);
  }
  let handle;
  let size;
  // Set while the folder entry of the journal in use may not be on disk yet (the folder sync
  // after switching journals failed): no record counts as kept until it is.
  let entryUnsynced = false;
  // Switches to a journal made by replaceFile. From its rename on it is the one at the path,
  // so it is the one written from then on, whatever else fails.
  const use = (replaced) => {
    handle = replaced.handle;
    size = replaced.info.size;
    entryUnsynced = replaced.directoryError !== null;
    if (entryUnsynced) console.error(`Session journal ${file}: its folder could not be synced (${replaced.directoryError.message}); lines wait until it can be.`);
  };

  // A journal without one whole record (none yet, or only a torn first one) starts afresh.
  if (validBytes === 0) {
    state.id = randomUUID();
    use(await replaceFile(file, journalText(state)));
  } else {
    handle = await openForWriting(file);
    size = validBytes;
    if (tornBytes > 0) {
      await handle.truncate(validBytes);
      await handle.sync();
    }
  }

  return {
    state,

    // Appends records and resolves once they are on disk in the file at the journal's path.
    // Callers do not overlap: the caption session hands its changes over one at a time.
    async append(...records) {
      if (entryUnsynced) {
        await syncDirectory(path.dirname(file));
        entryUnsynced = false;
      }
      const data = Buffer.from(records.map((record) => JSON.stringify(record) + '\n').join(''));
      try {
        for (let written = 0; written < data.length; ) {
          const { bytesWritten } = await handle.write(data, written, data.length - written, size + written);
          if (bytesWritten === 0) throw Object.assign(new Error('nothing was written'), { code: 'EIO' });
          written += bytesWritten;
        }
        await handle.datasync();
        size += data.length;
      } catch (error) {
        // Whatever part of the records reached the file is cut off again, so a later record
        // never continues a half-written one.
        await handle.truncate(size).catch(() => {});
        throw error;
      }
    },

    // Starts the journal again from a whole session ({ lines, presentation }), which gets a new
    // id: resolves to it. Fails with the old journal still the one in use at the path, or
    // switches for good.
    async replace(newState) {
      const id = randomUUID();
      const previous = handle;
      use(await replaceFile(file, journalText({ ...newState, id })));
      await previous.close().catch(() => {});
      return id;
    },
  };
}

export function journalText({ id, lines, presentation }) {
  const records = [
    { type: 'session', id, startedAt: new Date().toISOString(), presentation },
    ...lines.map(({ text, at }) => ({ type: 'line', text, at })),
  ];
  return records.map((record) => JSON.stringify(record) + '\n').join('');
}

async function restore(file) {
  let bytes;
  try {
    bytes = await readRegularFile(file, JOURNAL_MAX_BYTES);
  } catch (error) {
    if (error.code === 'ENOENT') return { state: { id: null, lines: [], presentation: null }, validBytes: 0, tornBytes: 0, skipped: 0 };
    throw error;
  }
  const validBytes = bytes.lastIndexOf(0x0a) + 1;
  const state = { id: null, lines: [], presentation: null };
  let skipped = 0;
  for (let start = 0; start < validBytes; ) {
    const end = bytes.indexOf(0x0a, start);
    // A record far longer than any we write is damage, passed over without being decoded.
    const kept = end === start || (end - start <= RECORD_MAX_BYTES && applyRecord(state, bytes.toString('utf8', start, end)));
    if (!kept) skipped += 1;
    start = end + 1;
  }
  return { state, validBytes, tornBytes: bytes.length - validBytes, skipped };
}

// A record that breaks the rules a change sent now must meet is left out, so what was written
// by something else (or damaged) is held to the same rules as a line the presenter sends.
function applyRecord(state, text) {
  let record;
  try {
    record = JSON.parse(text);
  } catch {
    return false;
  }
  switch (record?.type) {
    case 'session': {
      const presentation = presentationLink(record.presentation);
      if (presentation === undefined) return false;
      // Journals written before sessions had ids have none: their saves are not recognised.
      state.id = typeof record.id === 'string' && isPresentationId(record.id) ? record.id : null;
      state.lines = [];
      state.presentation = presentation;
      return true;
    }
    case 'line': {
      const line = storedLine(record);
      if (line) state.lines.push(line);
      return line !== null;
    }
    case 'saved': {
      const presentation = presentationLink(record.presentation);
      if (presentation === undefined) return false;
      state.presentation = presentation;
      return true;
    }
    default:
      return false;
  }
}

// The saved presentation a session continues, null for none, undefined for a damaged one.
function presentationLink(value) {
  if (value === null) return null;
  const title = storedTitle(value?.title);
  if (
    typeof value?.id !== 'string' ||
    !isPresentationId(value.id) ||
    title === null ||
    !isVersion(value.version) ||
    !Number.isSafeInteger(value.savedLineCount) ||
    value.savedLineCount < 0
  ) {
    return undefined;
  }
  return { id: value.id, title, version: value.version, savedLineCount: value.savedLineCount };
}
