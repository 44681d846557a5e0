// Saved presentations: one JSON file per presentation in the data directory, named after an id
// the service generates. Names from requests are only ever checked against the id pattern, so
// no request can reach a file outside the directory.
import { randomUUID } from 'node:crypto';
import { mkdir, open, readFile, readdir, rename, rm } from 'node:fs/promises';
import path from 'node:path';

const ID_PATTERN = /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/;
const FILE_SUFFIX = '.json';
const TEMPORARY_SUFFIX = '.tmp';

export async function openPresentationStore(directory) {
  await mkdir(directory, { recursive: true });
  await removeTemporaryFiles(directory);
  const fileOf = (id) => path.join(directory, id + FILE_SUFFIX);

  async function read(id) {
    if (!ID_PATTERN.test(id)) return null;
    try {
      return JSON.parse(await readFile(fileOf(id), 'utf8'));
    } catch (error) {
      if (error.code === 'ENOENT') return null;
      throw error;
    }
  }

  async function write(presentation) {
    await mkdir(directory, { recursive: true });
    await writeAtomically(fileOf(presentation.id), JSON.stringify(presentation, null, 2) + '\n');
    return summarise(presentation);
  }

  return {
    read,

    async list() {
      const names = await readdir(directory);
      const ids = names.filter((name) => name.endsWith(FILE_SUFFIX)).map((name) => name.slice(0, -FILE_SUFFIX.length));
      // A file that is not a presentation of ours (damaged, copied by hand) is left out.
      const presentations = await Promise.all(ids.map((id) => read(id).catch(() => null)));
      return presentations
        .filter((presentation, index) => isPresentation(presentation, ids[index]))
        .map(summarise)
        .sort((a, b) => b.updatedAt.localeCompare(a.updatedAt));
    },

    create({ title, lines }) {
      const now = new Date().toISOString();
      return write({ id: randomUUID(), title, createdAt: now, updatedAt: now, lines });
    },

    // Resolves to null when there is no such presentation.
    async update(id, { title, lines }) {
      const existing = await read(id);
      if (!existing) return null;
      const updatedAt = new Date().toISOString();
      return write({ id, title, createdAt: existing.createdAt, updatedAt, lines });
    },

    // Resolves to false when there is no such presentation.
    async remove(id) {
      if (!ID_PATTERN.test(id)) return false;
      try {
        await rm(fileOf(id));
        return true;
      } catch (error) {
        if (error.code === 'ENOENT') return false;
        throw error;
      }
    },
  };
}

// The saved presentation stays whole whatever happens during a save: the new text goes to a
// temporary file that replaces it only once it is complete and on disk.
async function writeAtomically(target, text) {
  const temporary = `${target}.${randomUUID()}${TEMPORARY_SUFFIX}`;
  try {
    const file = await open(temporary, 'wx', 0o600);
    try {
      await file.writeFile(text);
      await file.sync();
    } finally {
      await file.close();
    }
    await rename(temporary, target);
  } catch (error) {
    await rm(temporary, { force: true });
    throw error;
  }
}

// Left behind only when the process ended in the middle of a save.
async function removeTemporaryFiles(directory) {
  const names = await readdir(directory);
  const leftovers = names.filter((name) => name.endsWith(TEMPORARY_SUFFIX));
  await Promise.all(leftovers.map((name) => rm(path.join(directory, name), { force: true })));
}

function isPresentation(value, id) {
  return (
    value?.id === id &&
    typeof value.title === 'string' &&
    typeof value.createdAt === 'string' &&
    typeof value.updatedAt === 'string' &&
    Array.isArray(value.lines)
  );
}

function summarise({ id, title, createdAt, updatedAt, lines }) {
  return { id, title, createdAt, updatedAt, lineCount: lines.length };
}
