// The audience screen: captions as the presenter types them, sized for a second screen. The
// text size and full screen are set here, per window; any key shows the screen's number. The
// one-key shortcuts can be switched off (a screen reader or a speech tool types keys too).
import { followCaptions, showConnection } from './caption-feed.js';
import { createStage } from './caption-stage.js';
import { announceScreen, createScreenBadge, screenNumberFrom } from './screen-number.js';

const SCALE_KEY = 'orvanta-captions.audience-scale';
const SHORTCUTS_KEY = 'orvanta-captions.audience-shortcuts';
const SCALE_STEP = 0.1;
const SCALE_MIN = 0.6;
const SCALE_MAX = 1.8;
const CONTROLS_SHOWN_MS = 2500;

const byId = (id) => document.getElementById(id);
const stageElement = byId('stage');
const stage = createStage(stageElement, { pastLines: 2, placeholder: 'Captions will appear here.' });

const announcer = byId('announcer');
followCaptions({
  onSnapshot: (snapshot) => stage.showSnapshot(snapshot),
  onLive: (text) => stage.showLive(text),
  onLine(line) {
    stage.showLine(line);
    announcer.textContent = line.text;
  },
  onConnection: (connected) => showConnection(byId('connection'), connected),
});

let scale = Number(localStorage.getItem(SCALE_KEY)) || 1;
function setScale(value) {
  scale = Math.min(SCALE_MAX, Math.max(SCALE_MIN, Math.round(value * 10) / 10));
  stageElement.style.setProperty('--caption-scale', scale);
  localStorage.setItem(SCALE_KEY, scale);
}
setScale(scale);

const root = document.documentElement;
const requestFullscreen = (root.requestFullscreen ?? root.webkitRequestFullscreen)?.bind(root);
const exitFullscreen = (document.exitFullscreen ?? document.webkitExitFullscreen)?.bind(document);
const isFullscreen = () => Boolean(document.fullscreenElement ?? document.webkitFullscreenElement);
function toggleFullscreen() {
  if (isFullscreen()) exitFullscreen();
  else requestFullscreen();
}
if (!requestFullscreen) byId('fullscreen').hidden = true;

byId('smaller').addEventListener('click', () => setScale(scale - SCALE_STEP));
byId('larger').addEventListener('click', () => setScale(scale + SCALE_STEP));
byId('fullscreen').addEventListener('click', toggleFullscreen);
const shortcutsButton = byId('shortcuts');
let shortcuts = localStorage.getItem(SHORTCUTS_KEY) !== 'off';
function setShortcuts(on) {
  shortcuts = on;
  shortcutsButton.setAttribute('aria-pressed', String(on));
  localStorage.setItem(SHORTCUTS_KEY, on ? 'on' : 'off');
}
setShortcuts(shortcuts);
shortcutsButton.addEventListener('click', () => setShortcuts(!shortcuts));

const screen = screenNumberFrom(location.search);
if (screen !== null) {
  const showScreenNumber = createScreenBadge(byId('screen-number'), screen);
  showScreenNumber();
  document.addEventListener('keydown', () => shortcuts && showScreenNumber());
  announceScreen(screen);
}

document.addEventListener('keydown', (event) => {
  if (!shortcuts) return;
  if (event.key === '+' || event.key === '=') setScale(scale + SCALE_STEP);
  else if (event.key === '-') setScale(scale - SCALE_STEP);
  else if ((event.key === 'f' || event.key === 'F') && requestFullscreen) toggleFullscreen();
});
stageElement.addEventListener('dblclick', () => requestFullscreen && toggleFullscreen());

// The controls show while the mouse moves and then get out of the way of the captions.
let hideTimer;
function showControls() {
  document.body.dataset.controls = 'shown';
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    document.body.dataset.controls = 'hidden';
  }, CONTROLS_SHOWN_MS);
}
document.addEventListener('pointermove', showControls);
showControls();
