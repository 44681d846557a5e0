// Saving the session as a presentation, and the list of saved ones: open one to continue it,
// or delete it. The service keeps the session and knows which presentation it continues, so
// every page shows the same; Save asks the service to save the session's own lines. A save or
// a delete names the version it is based on: when someone else changed the presentation
// meanwhile, nothing is overwritten and the page offers what can be done instead.
import { callApi, requestApi } from './api.js';
import { confirmedBySecondClick } from './confirm-click.js';
import { oneAtATime } from './one-at-a-time.js';
import { timeLabel } from './time-label.js';

const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' });
const timeFormat = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit' });

export function attachPresentations(elements, { transcript, notify }) {
  const { list, empty, refresh, form, title, saveButton, newSession, status } = elements;
  // The presentation the session continues: { id, title, version, savedLineCount } or null.
  let continued = null;
  const summaries = new Map();
  let listTag = null;

  // A message, with buttons for what can be done about it.
  // The keyboard focus, when it was on a choice that goes, moves to the first new choice or to
  // the Save button, never to the page.
  function say(message, tone = 'info', choices = []) {
    const hadFocus = status.contains(document.activeElement);
    status.replaceChildren(message, ...choices.map(([label, action]) => button(label, 'button button--quiet save__choice', action)));
    status.dataset.tone = tone;
    if (hadFocus) (status.querySelector('button') ?? saveButton).focus();
  }

  // Only what changed is fetched again: the service answers 304 when the list is the same.
  async function reload() {
    try {
      const { status: answer, body, etag } = await requestApi('GET', '/api/presentations', {
        headers: listTag ? { 'If-None-Match': listTag } : {},
      });
      if (answer === 304) return;
      listTag = etag;
      summaries.clear();
      for (const summary of body) summaries.set(summary.id, summary);
      render();
    } catch (error) {
      notify(error.message);
    }
  }

  // An entry is kept while its presentation is unchanged, so a "Delete?" waiting for its second
  // click, and the focus, survive changes to other presentations.
  const entries = new Map();
  function render() {
    const sorted = [...summaries.values()].sort((a, b) => b.updatedAt.localeCompare(a.updatedAt));
    const elements = sorted.map((summary) => {
      const isCurrent = continued?.id === summary.id;
      const key = JSON.stringify([summary, isCurrent]);
      const kept = entries.get(summary.id);
      if (kept?.key === key) return kept.element;
      const element = entry(summary, isCurrent, { open, remove });
      entries.set(summary.id, { key, element });
      return element;
    });
    for (const id of entries.keys()) if (!summaries.has(id)) entries.delete(id);
    const focused = list.contains(document.activeElement) ? document.activeElement.dataset : null;
    placeChildren(list, elements);
    empty.hidden = sorted.length > 0;
    // A button that was made again (its presentation changed, say by opening it) passes the
    // focus on to its successor; a presentation deleted passes it to the Refresh button.
    if (focused && !list.contains(document.activeElement)) {
      const successor = list.querySelector(`[data-id="${focused.id}"][data-action="${focused.action}"]`);
      (successor ?? refresh).focus();
    }
  }

  // A presentation saved or deleted, by this page or another one.
  function applyListChange({ changed, removed }) {
    if (changed) summaries.set(changed.id, changed);
    if (removed) summaries.delete(removed);
    listTag = null;
    render();
  }

  // The title field follows the presentation the session continues whenever its title changes
  // on the service (saved from another page, the saved one opened), so a Save never puts back
  // a title the page has not seen.
  function showContinued(presentation) {
    const before = continued;
    continued = presentation;
    if (presentation && (presentation.id !== before?.id || presentation.title !== before?.title)) title.value = presentation.title;
    if (!presentation && before) title.value = '';
    render();
  }

  // Saving and opening one at a time: the Save button says so meanwhile. It stays enabled (and
  // focused, if it was), only marked busy.
  const oneSave = oneAtATime((busy) => {
    saveButton.textContent = busy ? 'Saving…' : 'Save';
    saveButton.setAttribute('aria-disabled', String(busy));
  });

  const keptNote = (autosaved) => (autosaved ? ` The lines not yet saved were kept as “${autosaved.title}”.` : '');
  // A failed write's message already says what was not done.
  const told = (error, what) => (error.code === 'storage-failed' ? error.message : `${what}${error.message}`);
  const notSaved = (error) => told(error, 'Not saved: ');
  const savedNote = (summary) => {
    const count = summary.lineCount === 1 ? '1 line' : `${summary.lineCount} lines`;
    return `Saved “${summary.title}” (${count}) at ${timeLabel(timeFormat, summary.updatedAt)}.`;
  };

  async function saveAsNew(name) {
    try {
      say(savedNote(await callApi('POST', '/api/presentations', { title: name, session: true })));
    } catch (error) {
      say(notSaved(error), 'error');
    }
  }

  async function save() {
    if (transcript.lines().length === 0) {
      say('Nothing to save yet: finish a line first.', 'error');
      return;
    }
    const name = title.value.trim() || `Presentation, ${dateFormat.format(new Date())}`;
    if (!continued) {
      await saveAsNew(name);
      return;
    }
    const { id, version } = continued;
    try {
      const summary = await callApi('PUT', `/api/presentations/${id}`, { title: name, session: true }, { 'If-Match': `"${version}"` });
      say(savedNote(summary));
    } catch (error) {
      if (error.code === 'changed-elsewhere') {
        say(`Not saved: ${error.message}`, 'error', [
          ['Open the saved one', () => oneSave(() => openById(id, error.details.current?.title ?? continued?.title ?? ''))],
          ['Save as new', () => oneSave(() => saveAsNew(name))],
        ]);
      } else if (error.code === 'no-such-presentation' || error.code === 'not-continued') {
        say(notSaved(error), 'error', [['Save as new', () => oneSave(() => saveAsNew(name))]]);
      } else {
        say(notSaved(error), 'error');
      }
    }
  }

  // Opening replaces the session on the service; every page gets the new one through its
  // event stream. Lines not yet saved are saved first, so nothing needs confirming.
  async function openById(id, name) {
    try {
      const { presentation, autosaved } = await callApi('PUT', '/api/captions', { presentation: id });
      say(`Opened “${presentation.title}”. New lines are added to it.${keptNote(autosaved)}`);
    } catch (error) {
      say(told(error, `“${name}” was not opened: `), 'error');
    }
  }

  const open = (summary) => openById(summary.id, summary.title);

  async function remove(summary, target) {
    if (!confirmedBySecondClick(target, ['Delete?', hiddenName(summary.title)])) return;
    try {
      await callApi('DELETE', `/api/presentations/${summary.id}`, undefined, { 'If-Match': `"${summary.version}"` });
      say(`Deleted “${summary.title}”.`);
    } catch (error) {
      if (error.code === 'changed-elsewhere') {
        if (error.details.current) applyListChange({ changed: error.details.current });
        say(`Not deleted: ${error.message} Look at it again before deleting it.`, 'error');
      } else if (error.code === 'no-such-presentation') {
        applyListChange({ removed: summary.id });
        say(`“${summary.title}” was already deleted.`);
      } else {
        say(told(error, 'Not deleted: '), 'error');
      }
    }
  }

  async function startNewSession() {
    if (transcript.lines().length > 0 && !confirmedBySecondClick(newSession, 'Start over?')) return;
    try {
      const { autosaved } = await callApi('DELETE', '/api/captions');
      say(autosaved ? `New session.${keptNote(autosaved)}` : 'New session.');
    } catch (error) {
      say(error.message, 'error');
    }
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    oneSave(save);
  });
  refresh.addEventListener('click', reload);
  newSession.addEventListener('click', startNewSession);

  return {
    // The session as a (re)connected event stream gives it: which presentation it continues,
    // and whether the list changed while the page was not listening.
    showSnapshot(snapshot) {
      showContinued(snapshot.presentation ?? null);
      reload();
    },
    showContinued,
    applyListChange,
  };
}

function entry(summary, isCurrent, actions) {
  const item = document.createElement('li');
  item.className = 'presentation';

  const name = document.createElement('p');
  name.className = 'presentation__title';
  name.title = summary.title;
  name.append(span('presentation__name', summary.title));
  if (isCurrent) name.append(span('presentation__badge', 'Current'));

  const meta = document.createElement('p');
  meta.className = 'presentation__meta';
  const count = summary.lineCount === 1 ? '1 line' : `${summary.lineCount} lines`;
  meta.textContent = `${count} · ${timeLabel(dateFormat, summary.updatedAt)}`;

  const buttons = document.createElement('div');
  buttons.className = 'presentation__actions';
  // Each button's name says which presentation it acts on.
  const open = button(['Open', hiddenName(summary.title)], 'button button--quiet', () => actions.open(summary));
  const remove = button(['Delete', hiddenName(summary.title)], 'button button--quiet button--danger', (target) => actions.remove(summary, target));
  Object.assign(open.dataset, { id: summary.id, action: 'open' });
  Object.assign(remove.dataset, { id: summary.id, action: 'delete' });
  buttons.append(open, remove);

  item.append(name, meta, buttons);
  return item;
}

// Puts `elements` into `parent` in this order, moving only what is out of place, so an element
// that stays where it was keeps its focus.
function placeChildren(parent, elements) {
  elements.forEach((element, index) => {
    if (parent.children[index] !== element) parent.insertBefore(element, parent.children[index] ?? null);
  });
  while (parent.children.length > elements.length) parent.lastElementChild.remove();
}

// `label`: text, or nodes.
function button(label, className, onClick) {
  const element = document.createElement('button');
  element.type = 'button';
  element.className = className;
  element.replaceChildren(...[label].flat());
  element.addEventListener('click', () => onClick(element));
  return element;
}

// “Title”, for screen readers only.
function hiddenName(title) {
  return span('visually-hidden', ` “${title}”`);
}

function span(className, text) {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
}
