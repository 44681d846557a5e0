// The presenter page opens audience windows, each numbered for its screen. Windows this page
// opened are asked directly whether they are still open; audience pages opened before this
// page was last loaded answer a roll call and say when they go.
import { lowestFreeScreen, SCREENS_CHANNEL } from './screen-number.js';

// The desktop app sizes audience windows itself; the size and place asked for here are what a
// plain browser uses.
const WINDOW_FEATURES = 'popup,width=400,height=300,left=120,top=120';

export function createAudienceWindows() {
  const opened = new Map(); // screen number → the window this page opened
  const earlier = new Set(); // numbers shown by audience pages this page did not open
  const channel = new BroadcastChannel(SCREENS_CHANNEL);
  channel.addEventListener('message', ({ data }) => {
    if (opened.has(data?.screen)) return;
    if (data?.type === 'shown') earlier.add(data.screen);
    else if (data?.type === 'gone') earlier.delete(data.screen);
  });
  channel.postMessage({ type: 'roll-call' });

  // The window, or null when none could be opened.
  return function openAudienceWindow() {
    for (const [screen, audience] of opened) if (audience.closed) opened.delete(screen);
    const screen = lowestFreeScreen([...opened.keys(), ...earlier]);
    const audience = window.open(`/audience.html?screen=${screen}`, '_blank', WINDOW_FEATURES);
    if (audience) opened.set(screen, audience);
    return audience;
  };
}
