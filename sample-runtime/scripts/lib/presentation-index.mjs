// The summaries of the saved presentations, so the list never reads a transcript. They are
// kept in memory and in index.json in the data folder, each with the size and modification
// time of the file it sums up: at start a summary whose file changed, or a file without one
// (saved by an earlier version of the service, or before a crash), is made again from the
// file, one file at a time, after the service has announced itself. The index is only a cache
// for the list: whenever a presentation's file is read, the file decides (see the store).
import { lstat, readdir } from 'node:fs/promises';
import path from 'node:path';
import { FILE_SUFFIX, isPresentationId, isVersion, readPresentationFile, summarise } from './presentation-file.mjs';
import { DamagedFileError, readRegularFile } from './safe-open.mjs';
import { writeAtomically } from './storage.mjs';
import { storedTime, storedTitle, TRANSCRIPT_MAX_LINES } from './transcript.mjs';

export const INDEX_NAME = 'index.json';
const INDEX_FORMAT = 1;

// Resolves once every file has its summary: a Map from id to
// { summary: { id, title, createdAt, updatedAt, lineCount, version }, size, mtimeMs }.
export async function buildIndex(directory) {
  const known = await readIndexFile(directory);
  const entries = new Map();
  let changed = false;
  for (const name of await readdir(directory)) {
    const id = name.slice(0, -FILE_SUFFIX.length);
    if (!name.endsWith(FILE_SUFFIX) || !isPresentationId(id)) continue;
    const file = path.join(directory, name);
    // lstat: a link in a presentation's place is not summed up; reading it names the damage.
    const info = await lstat(file).catch(() => null);
    if (!info) continue;
    const entry = known.get(id);
    if (info.isFile() && entry && entry.size === info.size && entry.mtimeMs === info.mtimeMs) {
      entries.set(id, entry);
      continue;
    }
    changed = true;
    // A file that is not a presentation of ours (damaged, copied by hand) is left out.
    const presentation = await readPresentationFile(file, id);
    if (presentation) entries.set(id, { summary: summarise(presentation), size: info.size, mtimeMs: info.mtimeMs });
  }
  if (changed || entries.size !== known.size) {
    await saveIndex(directory, entries).catch((error) => console.error(`Could not write the presentation index: ${error.message}`));
  }
  return entries;
}

async function readIndexFile(directory) {
  try {
    const saved = JSON.parse((await readRegularFile(path.join(directory, INDEX_NAME))).toString('utf8'));
    if (saved?.format !== INDEX_FORMAT || !Array.isArray(saved.entries)) return new Map();
    const entries = saved.entries.map(cachedEntry).filter((entry) => entry !== null);
    return new Map(entries.map((entry) => [entry.summary.id, entry]));
  } catch (error) {
    // Missing or damaged: every file is summed up again.
    if (error instanceof DamagedFileError) console.error(`Presentation index: ${error.message}.`);
    return new Map();
  }
}

export function saveIndex(directory, entries) {
  const text = JSON.stringify({ format: INDEX_FORMAT, entries: [...entries.values()] });
  return writeAtomically(path.join(directory, INDEX_NAME), text + '\n');
}

// An entry is taken only as one the service could have written: the rules a presentation's file
// is held to, applied to its summary. Whatever else it holds is dropped.
function cachedEntry(entry) {
  const summary = entry?.summary;
  const valid =
    typeof summary?.id === 'string' &&
    isPresentationId(summary.id) &&
    storedTitle(summary.title) === summary.title &&
    storedTime(summary.createdAt) === summary.createdAt &&
    storedTime(summary.updatedAt) === summary.updatedAt &&
    Number.isInteger(summary.lineCount) &&
    summary.lineCount >= 0 &&
    summary.lineCount <= TRANSCRIPT_MAX_LINES &&
    isVersion(summary.version) &&
    Number.isFinite(entry.size) &&
    Number.isFinite(entry.mtimeMs);
  if (!valid) return null;
  const { id, title, createdAt, updatedAt, lineCount, version } = summary;
  return { summary: { id, title, createdAt, updatedAt, lineCount, version }, size: entry.size, mtimeMs: entry.mtimeMs };
}
