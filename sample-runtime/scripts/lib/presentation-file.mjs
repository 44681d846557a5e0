// One saved presentation on disk: <id>.json in the data folder. What is read back is held to
// the rules a presentation sent now must meet: a title, its times, at most a session's lines,
// each a valid line. Lines that fail are left out and counted on standard error; a file that
// fails as a whole is not one of ours: it is left out, and left alone on disk.
import { DamagedFileError, readRegularFile } from './safe-open.mjs';
import { storedLine, storedTime, storedTitle, TRANSCRIPT_MAX_LINES } from './transcript.mjs';

export const FILE_SUFFIX = '.json';
const ID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
// Versions are sent back as ETags of at most 15 digits.
const VERSION_MAX = 10 ** 15 - 1;

export const isPresentationId = (id) => ID_PATTERN.test(id);
export const isVersion = (value) => Number.isInteger(value) && value >= 1 && value <= VERSION_MAX;

// Resolves to { id, title, createdAt, updatedAt, version, lines } and, when a save of the live
// session wrote it, savedBy: that session's id; or null when there is no such file or it is not
// a presentation of ours.
export async function readPresentationFile(file, id) {
  let value;
  try {
    value = JSON.parse((await readRegularFile(file)).toString('utf8'));
  } catch (error) {
    if (error.code === 'ENOENT') return null;
    console.error(`Saved presentation left out: ${unreadable(file, error)}.`);
    return null;
  }
  const presentation = checked(value, id);
  if (!presentation) {
    console.error(`Saved presentation ${file} is left out: it is not a presentation this service saved.`);
    return null;
  }
  const skipped = value.lines.length - presentation.lines.length;
  if (skipped > 0) console.error(`Saved presentation ${file}: left out ${skipped} damaged line(s).`);
  return presentation;
}

function unreadable(file, error) {
  if (error instanceof DamagedFileError) return error.message;
  if (error instanceof SyntaxError) return `${file} is not valid JSON`;
  return `${file} cannot be read (${error.code ?? error.message})`;
}

function checked(value, id) {
  const title = storedTitle(value?.title);
  const createdAt = storedTime(value?.createdAt);
  const updatedAt = storedTime(value?.updatedAt);
  // Files saved before presentations had versions are version 1.
  const version = value?.version ?? 1;
  if (value?.id !== id || title === null || createdAt === null || updatedAt === null || !isVersion(version)) return null;
  if (!Array.isArray(value.lines) || value.lines.length > TRANSCRIPT_MAX_LINES) return null;
  const lines = value.lines.map(storedLine).filter((line) => line !== null);
  const savedBy = isPresentationId(value.savedBy ?? '') ? { savedBy: value.savedBy } : {};
  return { id, title, createdAt, updatedAt, version, ...savedBy, lines };
}

export function summarise({ id, title, createdAt, updatedAt, lines, version }) {
  return { id, title, createdAt, updatedAt, lineCount: lines.length, version };
}
