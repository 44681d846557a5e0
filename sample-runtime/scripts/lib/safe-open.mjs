// Opening the files of the data folder. A name there could have been swapped for a symbolic
// link, a FIFO or a folder: a link is never followed (whatever it points at is left alone, and
// so is the link), a FIFO never makes us wait, and only a regular file is ever read or written.
import { constants } from 'node:fs';
import { lstat, open } from 'node:fs/promises';

const { O_NOFOLLOW, O_NONBLOCK, O_RDONLY, O_RDWR } = constants;

// Something other than a regular file where one of ours should be. Its message names the file.
export class DamagedFileError extends Error {
  constructor(file, what) {
    super(`${file} is ${what}, not a file of ours: it is left alone`);
    this.code = 'EDAMAGED';
  }
}

export function openForReading(file) {
  return openRegularFile(file, O_RDONLY);
}

// For writing in place (appending to the journal).
export function openForWriting(file) {
  return openRegularFile(file, O_RDWR);
}

// The whole file; one larger than `maxBytes` is refused with EFBIG without being read.
export async function readRegularFile(file, maxBytes = Infinity) {
  const handle = await openForReading(file);
  try {
    const { size } = await handle.stat();
    if (size > maxBytes) throw Object.assign(new Error(`${file} is ${size} bytes, more than the ${maxBytes} it may be`), { code: 'EFBIG' });
    return await handle.readFile();
  } finally {
    await handle.close();
  }
}

// Throws DamagedFileError when `file` is there as a link or anything else but a regular file.
// A file renamed over it would replace the link rather than write through it, but a link there
// is someone else's doing and stays as it is.
export async function requireNoLinkAt(file) {
  const info = await lstat(file).catch((error) => {
    if (error.code === 'ENOENT') return null;
    throw error;
  });
  if (info && !info.isFile()) throw new DamagedFileError(file, kindOf(info));
}

async function openRegularFile(file, flags) {
  let handle;
  try {
    // O_NONBLOCK only matters for a FIFO, which would otherwise hold the open until a writer came.
    handle = await open(file, flags | O_NOFOLLOW | O_NONBLOCK);
  } catch (error) {
    if (error.code === 'ELOOP') throw new DamagedFileError(file, 'a symbolic link');
    if (error.code === 'EISDIR') throw new DamagedFileError(file, 'a folder');
    throw error;
  }
  try {
    const info = await handle.stat();
    if (!info.isFile()) throw new DamagedFileError(file, kindOf(info));
    return handle;
  } catch (error) {
    await handle.close();
    throw error;
  }
}

function kindOf(info) {
  if (info.isSymbolicLink()) return 'a symbolic link';
  if (info.isDirectory()) return 'a folder';
  if (info.isFIFO()) return 'a FIFO';
  return 'a special file';
}
