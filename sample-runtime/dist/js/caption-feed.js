// Follows the caption session through the service's event stream. EventSource reconnects by
// itself; each new connection starts with a snapshot of the whole session. Pages that keep
// saved presentations hear which one the session continues (onPresentation), of changes to
// the saved ones (onPresentations) and why nothing can be saved just now (onProblem: the
// service's "Not saved: …" message, or null once saving works).
export function followCaptions({ onSnapshot, onLive, onLine, onConnection, onPresentation, onPresentations, onProblem }) {
  const source = new EventSource('/api/captions/events');
  source.addEventListener('open', () => onConnection(true));
  source.addEventListener('error', () => onConnection(false));
  source.addEventListener('snapshot', (event) => onSnapshot(JSON.parse(event.data)));
  source.addEventListener('live', (event) => onLive(JSON.parse(event.data).text));
  source.addEventListener('line', (event) => onLine(JSON.parse(event.data)));
  if (onPresentation) source.addEventListener('presentation', (event) => onPresentation(JSON.parse(event.data).presentation));
  if (onPresentations) source.addEventListener('presentations', (event) => onPresentations(JSON.parse(event.data)));
  if (onProblem) source.addEventListener('problem', (event) => onProblem(JSON.parse(event.data).problem));
}

export function showProblem(element, problem) {
  element.hidden = !problem;
  element.textContent = problem ?? '';
}

export function showConnection(element, connected) {
  element.dataset.state = connected ? 'live' : 'connecting';
  element.textContent = connected ? 'Live' : 'Reconnecting…';
}
