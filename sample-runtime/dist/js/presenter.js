// The presenter's page: the caption field, what the audience sees, the transcript, saved
// presentations, the microphone meter and the audience windows.
import { createAudienceWindows } from './audience-windows.js';
import { followCaptions, showConnection, showProblem } from './caption-feed.js';
import { createStage } from './caption-stage.js';
import { attachComposer } from './composer.js';
import { showEdition } from './edition.js';
import { attachMicrophone } from './microphone.js';
import { attachPresentations } from './presentations.js';
import { createToast } from './toast.js';
import { createTranscript } from './transcript.js';

const byId = (id) => document.getElementById(id);
const notify = createToast(byId('toast'));

showEdition({ badge: byId('edition'), label: byId('edition-label'), detail: byId('edition-detail') });

const preview = createStage(byId('preview'), { pastLines: 2, placeholder: 'Captions appear here as you type.' });
const transcript = createTranscript({
  list: byId('transcript-lines'),
  empty: byId('transcript-empty'),
  count: byId('transcript-count'),
});

attachComposer(byId('caption-input'), { onError: (error) => notify(error.message) });

attachMicrophone({
  card: byId('microphone'),
  meter: byId('microphone-meter'),
  fill: byId('microphone-fill'),
  peak: byId('microphone-peak'),
  state: byId('microphone-state'),
  decibels: byId('microphone-db'),
  toggle: byId('microphone-toggle'),
});

const presentations = attachPresentations(
  {
    list: byId('presentations-list'),
    empty: byId('presentations-empty'),
    refresh: byId('presentations-refresh'),
    form: byId('save-form'),
    title: byId('save-title'),
    saveButton: byId('save-button'),
    newSession: byId('new-session'),
    status: byId('save-status'),
  },
  { transcript, notify },
);

followCaptions({
  onSnapshot(snapshot) {
    preview.showSnapshot(snapshot);
    transcript.showSnapshot(snapshot);
    presentations.showSnapshot(snapshot);
    showProblem(byId('storage-problem'), snapshot.problem);
  },
  onLive: (text) => preview.showLive(text),
  onLine(line) {
    preview.showLine(line);
    transcript.showLine(line);
  },
  onConnection: (connected) => showConnection(byId('connection'), connected),
  onPresentation: (presentation) => presentations.showContinued(presentation),
  onPresentations: (change) => presentations.applyListChange(change),
  onProblem: (problem) => showProblem(byId('storage-problem'), problem),
});

const openAudienceWindow = createAudienceWindows();
byId('open-audience').addEventListener('click', () => {
  if (!openAudienceWindow()) notify('The audience window could not be opened.');
});

byId('caption-input').focus();
