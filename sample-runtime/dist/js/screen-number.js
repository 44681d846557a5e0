// Audience screens are numbered, so that a technician can tell which projector shows which
// window: the presenter page opens each with "?screen=N" in its address, and the page shows
// its number for a few seconds when it opens and whenever a key is pressed. Audience pages
// say which numbers they show on a channel of their own, for a presenter page that was loaded
// again after it opened them.
export const SCREENS_CHANNEL = 'orvanta-captions.screens';
const SHOWN_MS = 4000;

// The screen number in an address's query, or null for none or anything but 1 to 999.
export function screenNumberFrom(search) {
  const value = new URLSearchParams(search).get('screen');
  return /^[1-9][0-9]{0,2}$/.test(value ?? '') ? Number(value) : null;
}

// The lowest number no open screen shows, so a projector whose window was closed gets its
// number back.
export function lowestFreeScreen(taken) {
  const numbers = new Set(taken);
  let screen = 1;
  while (numbers.has(screen)) screen += 1;
  return screen;
}

// Shows "Screen N" in the element; each call shows it again for SHOWN_MS.
export function createScreenBadge(element, screen) {
  element.textContent = `Screen ${screen}`;
  let timer;
  return function show() {
    element.hidden = false;
    clearTimeout(timer);
    timer = setTimeout(() => {
      element.hidden = true;
    }, SHOWN_MS);
  };
}

// The audience page's side of the channel: it says which number it shows when it opens and
// when asked, and says so again when it goes.
export function announceScreen(screen) {
  const channel = new BroadcastChannel(SCREENS_CHANNEL);
  const announce = (type) => channel.postMessage({ type, screen });
  channel.addEventListener('message', ({ data }) => {
    if (data?.type === 'roll-call') announce('shown');
  });
  window.addEventListener('pagehide', () => announce('gone'));
  announce('shown');
}
