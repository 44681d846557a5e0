// Saving the session as a presentation, and the list of saved ones: open one to continue it,
// or delete it. A presentation that is open is saved again under the same name.
import { callApi } from './api.js';
import { confirmedBySecondClick } from './confirm-click.js';

const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: 'medium', timeStyle: 'short' });
const timeFormat = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit' });
// Which presentation the session continues outlives a reload of the page, as the session does.
const CURRENT_KEY = 'orvanta-captions.current-presentation';

export function attachPresentations(elements, { transcript, notify }) {
  const { list, empty, refresh, form, title, newSession, status } = elements;
  // The presentation the session continues, and how many lines it had when last saved.
  let current = JSON.parse(sessionStorage.getItem(CURRENT_KEY) ?? 'null');
  title.value = current?.title ?? '';
  const unsaved = () => transcript.lines().length !== (current?.savedLineCount ?? 0);

  function remember(presentation) {
    current = presentation;
    if (current) sessionStorage.setItem(CURRENT_KEY, JSON.stringify(current));
    else sessionStorage.removeItem(CURRENT_KEY);
  }

  function say(message, tone = 'info') {
    status.textContent = message;
    status.dataset.tone = tone;
  }

  async function reload() {
    try {
      render(await callApi('GET', '/api/presentations'));
    } catch (error) {
      notify(error.message);
    }
  }

  function render(presentations) {
    list.replaceChildren(...presentations.map((summary) => entry(summary, current?.id === summary.id, { open, remove })));
    empty.hidden = presentations.length > 0;
  }

  async function save(event) {
    event.preventDefault();
    const lines = transcript.lines();
    if (lines.length === 0) {
      say('Nothing to save yet: finish a line first.', 'error');
      return;
    }
    const body = { title: title.value.trim() || `Presentation, ${dateFormat.format(new Date())}`, lines };
    try {
      const summary = await saveOverOrAsNew(current, body);
      remember({ id: summary.id, title: summary.title, savedLineCount: lines.length });
      title.value = summary.title;
      say(`Saved “${summary.title}” at ${timeFormat.format(new Date(summary.updatedAt))}.`);
      await reload();
    } catch (error) {
      say(`Not saved: ${error.message}`, 'error');
    }
  }

  async function open(summary, button) {
    if (unsaved() && !confirmedBySecondClick(button, 'Discard unsaved?')) return;
    try {
      const presentation = await callApi('GET', `/api/presentations/${summary.id}`);
      await callApi('PUT', '/api/captions', { lines: presentation.lines });
      remember({ id: presentation.id, title: presentation.title, savedLineCount: presentation.lines.length });
      title.value = presentation.title;
      say(`Opened “${presentation.title}”. New lines are added to it.`);
      await reload();
    } catch (error) {
      say(`Not opened: ${error.message}`, 'error');
    }
  }

  async function remove(summary, button) {
    if (!confirmedBySecondClick(button, 'Delete?')) return;
    try {
      await callApi('DELETE', `/api/presentations/${summary.id}`);
      if (current?.id === summary.id) remember(null);
      say(`Deleted “${summary.title}”.`);
      await reload();
    } catch (error) {
      say(`Not deleted: ${error.message}`, 'error');
    }
  }

  async function startNewSession() {
    if (unsaved() && !confirmedBySecondClick(newSession, 'Discard unsaved lines?')) return;
    try {
      await callApi('DELETE', '/api/captions');
      remember(null);
      title.value = '';
      say('');
      await reload();
    } catch (error) {
      notify(error.message);
    }
  }

  form.addEventListener('submit', save);
  refresh.addEventListener('click', reload);
  newSession.addEventListener('click', startNewSession);
  reload();
}

// A presentation deleted meanwhile is saved as a new one rather than lost.
async function saveOverOrAsNew(current, body) {
  if (current) {
    try {
      return await callApi('PUT', `/api/presentations/${current.id}`, body);
    } catch (error) {
      if (error.status !== 404) throw error;
    }
  }
  return callApi('POST', '/api/presentations', body);
}

function entry(summary, isCurrent, { open, remove }) {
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
  meta.textContent = `${count} · ${dateFormat.format(new Date(summary.updatedAt))}`;

  const actions = document.createElement('div');
  actions.className = 'presentation__actions';
  actions.append(
    button('Open', 'button button--quiet', (target) => open(summary, target)),
    button('Delete', 'button button--quiet button--danger', (target) => remove(summary, target)),
  );

  item.append(name, meta, actions);
  return item;
}

function button(label, className, onClick) {
  const element = document.createElement('button');
  element.type = 'button';
  element.className = className;
  element.textContent = label;
  element.addEventListener('click', () => onClick(element));
  return element;
}

function span(className, text) {
  const element = document.createElement('span');
  element.className = className;
  element.textContent = text;
  return element;
}
