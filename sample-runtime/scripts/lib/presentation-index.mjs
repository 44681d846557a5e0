// The summaries of the saved presentations, so the list never reads a transcript. They are
// kept in memory and in index.json in the data folder, each with the size and modification
// time of the file it sums up: at start a summary whose file changed, or a file without one
// (saved by an earlier version of the service, or before a crash), is made again from the
// file, one file at a time, after the service has announced itself.
import { lstat, readdir } from 'node:fs/promises';
import path from 'node:path';
import { FILE_SUFFIX, isPresentationId, readPresentationFile, summarise } from './presentation-file.mjs';
import { DamagedFileError, readRegularFile } from './safe-open.mjs';
import { writeAtomically } from './storage.mjs';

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
    return new Map(saved.entries.filter(isEntry).map((entry) => [entry.summary.id, entry]));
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

function isEntry(entry) {
  const summary = entry?.summary;
  return (
    isPresentationId(summary?.id ?? '') &&
    typeof summary.title === 'string' &&
    typeof summary.createdAt === 'string' &&
    typeof summary.updatedAt === 'string' &&
    Number.isInteger(summary.lineCount) &&
    Number.isInteger(summary.version) &&
    Number.isFinite(entry.size) &&
    Number.isFinite(entry.mtimeMs)
  );
}
