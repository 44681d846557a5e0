// Saved presentations: one JSON file per presentation in the data directory, named after an id
// the service generates. Names from requests are only ever checked against the id pattern, so
// no request can reach a file outside the directory.
//
// Each presentation has a version, raised by every save. A change names the version it was
// based on and is refused when that is no longer the current one; the changes to one
// presentation are made one after another, so a deleted presentation stays deleted.
import { randomUUID } from 'node:crypto';
import { lstat, rm } from 'node:fs/promises';
import path from 'node:path';
import { HttpError, REFUSAL_CODES } from './http-response.mjs';
import { FILE_SUFFIX, isPresentationId, readPresentationFile, summarise } from './presentation-file.mjs';
import { buildIndex, saveIndex } from './presentation-index.mjs';
import { storageError, syncDirectory, writeAtomically } from './storage.mjs';

export const noSuchPresentation = () =>
  new HttpError(404, 'There is no such presentation.', {}, { code: REFUSAL_CODES.noSuchPresentation });

// `onChange` hears of every saved or removed presentation: ({ changed: summary }) or
// ({ removed: id }).
export function openPresentationStore(directory, { onChange = () => {} } = {}) {
  const fileOf = (id) => path.join(directory, id + FILE_SUFFIX);
  let entries = new Map();
  // The list's own version, for conditional requests; it starts anew with each process.
  const listEpoch = randomUUID().slice(0, 8);
  let listGeneration = 0;
  let listCache = null;
  const ready = buildIndex(directory).then((built) => {
    entries = built;
  });
  // A summary is made again at the next start should this fail; nothing is lost meanwhile.
  let indexWrite = null;
  let indexStale = false;
  const writeIndex = () => {
    indexStale = true;
    indexWrite ??= (async () => {
      while (indexStale) {
        indexStale = false;
        await saveIndex(directory, entries).catch((error) => console.error(`Could not write the presentation index: ${error.message}`));
      }
      indexWrite = null;
    })();
  };
  const changed = (event) => {
    listGeneration += 1;
    listCache = null;
    writeIndex();
    onChange(event);
  };

  const locks = new Map();
  const withLock = (id, work) => {
    const result = (locks.get(id) ?? Promise.resolve()).then(work);
    const settled = result.catch(() => {});
    locks.set(id, settled);
    settled.then(() => {
      if (locks.get(id) === settled) locks.delete(id);
    });
    return result;
  };

  // `expected` lists the versions the change may be based on (those of its If-Match header).
  const requireVersion = (summary, expected) => {
    if (expected.includes(summary.version)) return;
    const { title, version } = summary;
    const basis = expected.length > 0 ? `version ${expected.join(' or ')}` : 'no version of it';
    throw new HttpError(
      412,
      `“${title}” was changed elsewhere: it is now at version ${version}, and this change was based on ${basis}.`,
      { ETag: versionTag(version) },
      { code: REFUSAL_CODES.changedElsewhere, current: summary },
    );
  };

  // The presentation as its file has it, or null. The file decides, never the list: an entry
  // that disagrees with it (an index.json changed by hand, a file replaced) is made again from
  // it. Called with the presentation's lock held, so no save of it comes in between.
  async function fromFile(id) {
    const presentation = await readPresentationFile(fileOf(id), id);
    const known = entries.get(id);
    if (!presentation) {
      if (known) {
        entries.delete(id);
        changed({ removed: id });
      }
      return null;
    }
    const summary = summarise(presentation);
    if (!known || !sameSummary(known.summary, summary)) {
      const info = await lstat(fileOf(id)).catch(() => null);
      entries.set(id, { summary, size: info?.size ?? -1, mtimeMs: info?.mtimeMs ?? -1 });
      changed({ changed: summary });
    }
    return presentation;
  }
  const currentFile = async (id) => {
    const presentation = await fromFile(id);
    if (!presentation) throw noSuchPresentation();
    return presentation;
  };

  async function write(presentation) {
    let info;
    try {
      info = await writeAtomically(fileOf(presentation.id), JSON.stringify(presentation, null, 2) + '\n');
    } catch (error) {
      throw storageError(error, 'Not saved');
    }
    const summary = summarise(presentation);
    entries.set(presentation.id, { summary, size: info.size, mtimeMs: info.mtimeMs });
    changed({ changed: summary });
    return summary;
  }

  return {
    ready,

    // { json, tag }: the summaries, newest first, and the list's version.
    async list() {
      await ready;
      listCache ??= {
        json: JSON.stringify([...entries.values()].map((entry) => entry.summary).sort((a, b) => b.updatedAt.localeCompare(a.updatedAt))),
        tag: `"${listEpoch}-${listGeneration}"`,
      };
      return listCache;
    },

    // Resolves to null when there is no such presentation.
    async read(id) {
      if (!isPresentationId(id)) return null;
      await ready;
      return withLock(id, () => fromFile(id));
    },

    // `savedBy`: the id of the live session when it is the session that is saved.
    async create({ title, lines, savedBy }) {
      await ready;
      const id = randomUUID();
      const now = new Date().toISOString();
      return withLock(id, () => write({ id, title, createdAt: now, updatedAt: now, version: 1, savedBy, lines }));
    },

    // Saves over presentation `id`, which must still be at one of the versions `expected`.
    async update(id, expected, { title, lines, savedBy }) {
      await ready;
      return withLock(id, async () => {
        const current = await currentFile(id);
        requireVersion(summarise(current), expected);
        const updatedAt = new Date().toISOString();
        return write({ id, title, createdAt: current.createdAt, updatedAt, version: current.version + 1, savedBy, lines });
      });
    },

    async remove(id, expected) {
      await ready;
      return withLock(id, async () => {
        requireVersion(summarise(await currentFile(id)), expected);
        try {
          await rm(fileOf(id));
          await syncDirectory(directory);
        } catch (error) {
          if (error.code !== 'ENOENT') throw storageError(error, 'Not deleted');
        }
        entries.delete(id);
        changed({ removed: id });
      });
    },
  };
}

export const versionTag = (version) => `"${version}"`;

const SUMMARY_FIELDS = ['id', 'title', 'createdAt', 'updatedAt', 'lineCount', 'version'];
const sameSummary = (a, b) => SUMMARY_FIELDS.every((field) => a[field] === b[field]);
