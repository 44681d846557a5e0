// What the presenter does with the session as a whole: save it as a presentation (new, or over
// the one it continues), open a saved presentation in its place, start a new one. Nothing typed
// is ever thrown away by these: lines not yet saved are first saved as a presentation of their
// own, and if that fails the session stays as it was.
import { HttpError, REFUSAL_CODES } from './http-response.mjs';
import { noSuchPresentation } from './presentation-store.mjs';
import { TITLE_MAX_LENGTH, TRANSCRIPT_MAX_LINES } from './transcript.mjs';
import { storageError } from './storage.mjs';

export function sessionActions(bus, store) {
  const unsaved = ({ lines, presentation }) => lines.length > (presentation?.savedLineCount ?? 0);
  const autosave = (session) =>
    unsaved(session) ? store.create({ title: autosaveTitle(session.presentation), lines: [...session.lines] }) : null;
  const linkOf = ({ id, title, version }, savedLineCount) => ({ id, title, version, savedLineCount });

  // The presentation that a save as new with this title would only repeat: the one this very
  // session was saved as, under this title, with no line and no other change since. Or null.
  async function repeatedSave(title, { sessionId, lines, presentation }) {
    if (sessionId === null || !presentation || lines.length !== presentation.savedLineCount) return null;
    const current = await store.read(presentation.id);
    const same = current?.savedBy === sessionId && current.version === presentation.version && current.title === title;
    return same ? current : null;
  }

  // A save of this very session that reached the presentation's file but not the journal (the
  // service ended in between) is no one else's change: the versions `expected` are widened to
  // take it in, unless that save set a title this one would revert unseen.
  async function withOwnSave(id, expected, title, { sessionId, presentation }) {
    if (sessionId === null) return expected;
    const current = await store.read(id);
    if (!current || expected.includes(current.version) || current.savedBy !== sessionId) return expected;
    const basisTitle = expected.includes(presentation.version) ? presentation.title : undefined;
    return current.title === title || current.title === basisTitle ? [...expected, current.version] : expected;
  }

  // Replaces the session by what `next` gives, once the old one's unsaved lines are saved.
  async function replace(failure, next) {
    let autosaved = null;
    try {
      const session = await bus.replace(async (current) => {
        const replacement = await next();
        autosaved = await autosave(current);
        return replacement;
      });
      return { presentation: session.presentation, autosaved };
    } catch (error) {
      throw storageError(error, failure);
    }
  }

  return {
    open(id) {
      return replace('Not opened', async () => {
        const saved = await store.read(id);
        if (!saved) throw noSuchPresentation();
        return { lines: saved.lines, presentation: linkOf(saved, saved.lines.length) };
      });
    },

    replaceLines(lines) {
      return replace('Not replaced', async () => ({ lines, presentation: null }));
    },

    startNew() {
      return replace('No new session', async () => ({ lines: [], presentation: null }));
    },

    // Resolves to the new presentation's summary; the session continues it from now on. The
    // same save again (a second click, a second page at the same moment) is a save over the
    // presentation the first one made, so one session saved twice at once is one presentation.
    async saveAsNew(title) {
      const { summary } = await bus.linkTo(async (session) => {
        const { sessionId, lines } = session;
        const repeated = await repeatedSave(title, session);
        const saved = repeated
          ? await store.update(repeated.id, [repeated.version], { title, lines: [...lines], savedBy: sessionId })
          : await store.create({ title, lines: [...lines], savedBy: sessionId ?? undefined });
        return { summary: saved, link: linkOf(saved, lines.length) };
      });
      return summary;
    },

    // Saves the session over the presentation it continues, which must still be at a version
    // in `expected`.
    async saveOver(id, expected, title) {
      const { summary } = await bus.linkTo(async (session) => {
        const { sessionId, lines, presentation } = session;
        if (presentation?.id !== id) {
          throw new HttpError(
            409,
            'The session does not continue this presentation: save it as a new one, or open this one.',
            {},
            { code: REFUSAL_CODES.notContinued },
          );
        }
        const basis = await withOwnSave(id, expected, title, session);
        const updated = await store.update(id, basis, { title, lines: [...lines], savedBy: sessionId ?? undefined });
        return { summary: updated, link: linkOf(updated, lines.length) };
      });
      return summary;
    },

    // A session restored with more lines than a session may hold (a journal written by
    // something else): the oldest lines beyond the limit are kept as presentations of their own,
    // never dropped, and the session goes on with the newest, continuing no presentation.
    async keepWithinLimit() {
      if (bus.snapshot().lines.length <= TRANSCRIPT_MAX_LINES) return;
      await bus.replace(async ({ lines, presentation }) => {
        const excess = lines.length - TRANSCRIPT_MAX_LINES;
        for (let start = 0; start < excess; start += TRANSCRIPT_MAX_LINES) {
          await store.create({ title: autosaveTitle(presentation), lines: lines.slice(start, Math.min(start + TRANSCRIPT_MAX_LINES, excess)) });
        }
        return { lines: lines.slice(excess), presentation: null };
      });
    },

    // A deleted presentation is no longer one the session continues.
    forget(id) {
      return bus.linkTo(async ({ presentation }) => (presentation?.id === id ? { link: null } : {}));
    },
  };
}

// "Keynote (autosaved 2026-03-01 18:30)", in this computer's time.
function autosaveTitle(presentation) {
  const now = new Date();
  const two = (number) => String(number).padStart(2, '0');
  const when = `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())} ${two(now.getHours())}:${two(now.getMinutes())}`;
  const suffix = ` (autosaved ${when})`;
  return (presentation?.title ?? 'Session').slice(0, TITLE_MAX_LENGTH - suffix.length) + suffix;
}
