// Files in the data folder: whole-or-nothing replacement, and failures told in words a
// presenter can act on. The service's standard error (kept by the shell in its service log)
// gets the system's own account of each failure.
import { randomUUID } from 'node:crypto';
import { mkdir, open, readdir, rename, rm, stat } from 'node:fs/promises';
import path from 'node:path';
import { HttpError, REFUSAL_CODES } from './http-response.mjs';
import { requireNoLinkAt } from './safe-open.mjs';

export const TEMPORARY_SUFFIX = '.tmp';

const FULL = new Set(['ENOSPC', 'EDQUOT']);
// EDAMAGED: a link or a folder stands where one of our files should be.
const NOT_WRITABLE = new Set(['EACCES', 'EPERM', 'EROFS', 'EDAMAGED']);

// A refusal for a write that failed; `what` is how the answer begins ("Not saved"). The system's
// own account goes to standard error, and the failure stays with the refusal as storageCause.
export function storageError(error, what) {
  if (error instanceof HttpError) return error;
  console.error(`${what}: ${error.message}`);
  return Object.assign(refusal(error, what), { storageCause: error });
}

// What a presenter is told of a failed write, in words to act on.
export function refusal(error, what) {
  const refused = (status, reason) => new HttpError(status, `${what}: ${reason}`, {}, { code: REFUSAL_CODES.storageFailed });
  if (FULL.has(error.code)) return refused(507, 'the disk is full.');
  if (NOT_WRITABLE.has(error.code)) return refused(500, 'the data folder cannot be written.');
  return refused(500, `the data folder could not be written (${error.code ?? error.message}).`);
}

// The text goes to a temporary file that replaces the target only once it is complete and on
// disk; the folder is synced too, so the rename itself survives a power cut. The temporary file
// is created anew (never opened through a link planted under its name), and a target that is
// not a regular file is left as it is. Resolves to the written file's stat.
export async function writeAtomically(target, text) {
  const { handle, info, directoryError } = await replaceFile(target, text);
  await handle.close();
  if (directoryError) throw directoryError;
  return info;
}

// writeAtomically for a file that is written on afterwards: the new file stays open, so from
// the rename on the handle is the file at `target`, with nothing left to open that could fail.
// Fails, with `target` as it was, up to the rename; after it, a failed folder sync is handed
// back as `directoryError` (the rename may not last a power cut until the folder is synced).
// Resolves to { handle, info, directoryError }.
export async function replaceFile(target, text) {
  const temporary = `${target}.${randomUUID()}${TEMPORARY_SUFFIX}`;
  const handle = await open(temporary, 'wx', 0o600);
  let info;
  try {
    await handle.writeFile(text);
    await handle.sync();
    info = await handle.stat();
    await requireNoLinkAt(target);
    await rename(temporary, target);
  } catch (error) {
    await handle.close().catch(() => {});
    await rm(temporary, { force: true }).catch(() => {});
    throw error;
  }
  const directoryError = await syncDirectory(path.dirname(target)).then(
    () => null,
    (error) => error,
  );
  return { handle, info, directoryError };
}

export async function syncDirectory(directory) {
  const handle = await open(directory, 'r');
  try {
    await handle.sync();
  } finally {
    await handle.close();
  }
}

// The data folder at start: it exists (parents included), is a folder, and holds no temporary
// file of a write that was cut short. A folder that cannot be made or listed ends the start
// with an error that names the folder and the reason. One that takes no write (a full
// disk, a read-only file system) does not: what is saved can still be shown, so the service
// starts and resolves to the failed write, null when the folder takes writes.
export async function prepareDataFolder(directory) {
  let names;
  try {
    await mkdir(directory, { recursive: true });
    if (!(await stat(directory)).isDirectory()) throw Object.assign(new Error('not a folder'), { code: 'ENOTDIR' });
    names = await readdir(directory);
  } catch (error) {
    throw new Error(`the data folder ${directory} cannot be used: ${reasonOf(error)}`);
  }
  try {
    const leftovers = names.filter((name) => name.endsWith(TEMPORARY_SUFFIX));
    await Promise.all(leftovers.map((name) => rm(path.join(directory, name), { force: true })));
    // A file of our own written and removed again proves the folder takes writes now.
    const probe = path.join(directory, `.write-test-${process.pid}${TEMPORARY_SUFFIX}`);
    const handle = await open(probe, 'wx', 0o600);
    try {
      await handle.writeFile('ok\n');
      await handle.sync();
    } finally {
      await handle.close();
      await rm(probe, { force: true });
    }
    return null;
  } catch (error) {
    console.error(`The data folder ${directory} cannot be written: ${reasonOf(error)}. Nothing can be saved until that changes.`);
    return error;
  }
}

function reasonOf(error) {
  const reasons = {
    EACCES: 'permission denied',
    EPERM: 'permission denied',
    EROFS: 'it is on a read-only file system',
    ENOSPC: 'the disk is full',
    EDQUOT: 'the disk quota is used up',
    ENOTDIR: 'a file stands where a folder should be',
    EEXIST: 'a file stands where a folder should be',
    ELOOP: 'its path has too many symbolic links',
    ENAMETOOLONG: 'its path is too long',
    EIO: 'the disk reported an input/output error',
  };
  const reason = reasons[error.code];
  return reason ? `${reason} (${error.code}: ${error.message})` : error.message;
}
